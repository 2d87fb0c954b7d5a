/*
 * Turns a ClipboardReader into a ClipboardState snapshot and adds error handling around it.
 * readClipboardFrom walks the items twice: the first pass learns whether any item offers text or
 * HTML, and the second collects file paths, one image, and the reader-wide text and HTML.
 * readClipboard obtains a reader, then logs and swallows any std::exception. The base readAsync
 * turns the synchronous reader() into a finished or failed future.
 */
#include "core/clipboard/read_clipboard.h"

#include "core/history/future_utils.h"
#include "core/logging/logger.h"
#include "core/text/html_plain_text.h"

#include <QUrl>

#include <stdexcept>

namespace vellicor::clipboard {

using records::ClipboardState;

namespace {

logging::Logger& log() {
  return logging::Logger::named(QStringLiteral("ClipboardInfo"));
}

// Both file URIs and plain URIs come through here. One that is not a file URI throws, is logged
// and is skipped, so a web URI does not land in files.
void addClipboardFilePath(const QString& uri, QStringList& files) {
  try {
    const QString path = filePathFromUri(uri);
    if (!path.isEmpty()) {
      files.append(path);
    }
  } catch (const std::exception& error) {
    log().warning(QStringLiteral("Failed to parse URI: ") + QString::fromStdString(error.what()));
  }
}

// Maps "" to none, so empty text or HTML counts as absent.
std::optional<QString> nonEmpty(QString text) {
  if (text.isEmpty()) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

QString filePathFromUri(const QString& uri) {
  const QUrl url(uri, QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) {
    throw std::invalid_argument("Not an absolute URI: " + uri.toStdString());
  }
  if (!url.isLocalFile()) {
    throw std::invalid_argument("Cannot extract a file path from a " + url.scheme().toStdString() +
                                " URI");
  }
  return url.toLocalFile();
}

ClipboardState readClipboardFrom(ClipboardReader& reader) {
  ClipboardState state;
  bool anyPlainText = false;
  bool anyHtml = false;
  // A first pass over all items, because readPlainText and readHtml are reader-wide and are called
  // only when some item offers them.
  for (qsizetype i = 0; i < reader.itemCount(); ++i) {
    anyPlainText = anyPlainText || reader.item(i).canProvidePlainText();
    anyHtml = anyHtml || reader.item(i).canProvideHtml();
  }
  for (qsizetype i = 0; i < reader.itemCount(); ++i) {
    ClipboardItem& item = reader.item(i);
    if (item.canProvideFileUri()) {
      if (const auto uri = item.readFileUri()) {
        addClipboardFilePath(*uri, state.files);
      }
    }
    if (item.canProvideUri()) {
      if (const auto uri = item.readUri()) {
        addClipboardFilePath(*uri, state.files);
      }
    }
    // Items after a file path has been found read no image. Formats are tried in
    // kImageFormatPreference order, and the first one the item offers is read.
    if (state.files.isEmpty() && !state.image) {
      for (records::ClipboardImageFormat format : records::kImageFormatPreference) {
        if (item.canProvideImage(format)) {
          // A none result leaves image unset, so a later item may still supply one.
          state.image = item.readImage(format);
          state.imageFormat = format;
          break;
        }
      }
    }
    // Read on the first item, since anyPlainText covers them all. A result of "" stays none and is
    // read again at the next item.
    if (!state.text && anyPlainText) {
      state.text = nonEmpty(reader.readPlainText());
    }
    if (!state.html && anyHtml) {
      state.html = nonEmpty(reader.readHtml());
    }
  }
  // HTML without plain text (a copy from an editor that offers only text/html): its text is
  // what pasting it into a plain field gives, so that the entry shows it and is told apart from
  // other such copies by it.
  if (!state.text && state.html && state.files.isEmpty() && !state.image) {
    state.text = nonEmpty(text::htmlPlainText(*state.html));
  }
  return state;
}

std::optional<ClipboardState> readClipboard(ClipboardPlatform& platform) {
  try {
    const std::unique_ptr<ClipboardReader> reader = platform.reader();
    return readClipboardFrom(*reader);
  } catch (const std::exception& error) {
    log().warning(QStringLiteral("Failed to read clipboard: ") +
                  QString::fromStdString(error.what()));
    return std::nullopt;
  }
}

QFuture<std::shared_ptr<ClipboardReader>> ClipboardPlatform::readAsync() {
  try {
    // Exceptions from reader() become a failed future instead of escaping, so callers of readAsync
    // handle both failures the same way.
    return history::readyFuture(std::shared_ptr<ClipboardReader>(reader()));
  } catch (...) {
    return history::failedFuture<std::shared_ptr<ClipboardReader>>(std::current_exception());
  }
}

}  // namespace vellicor::clipboard
