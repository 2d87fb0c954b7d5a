/*
 * Implements ClipboardPlatform over QClipboard. reader() builds a QtReader that copies text, HTML
 * and URLs from the current QMimeData at once and makes one QtItem per URL; image bytes are
 * fetched later through the QClipboard pointer each item keeps. readAsync() goes through the
 * content source when one is set, otherwise through the base class's synchronous path. Change
 * notices come either from the source's watcher, with QClipboard's signals blocked, or from a
 * dataChanged connection. Both call the listener set by setChangeListener, and the destructor
 * undoes whichever was set up.
 */
#include "core/clipboard/qt_clipboard.h"

#include "core/clipboard/content_reader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <deque>

namespace vellicor::clipboard {

using records::ClipboardImageFormat;

namespace {

// One item of the content. Text, HTML and URIs are copied when the reader is made; image
// bytes are fetched on demand from the clipboard's current data (the pointer QClipboard hands
// out may not outlive a change, so it is never kept).
class QtItem : public ClipboardItem {
 public:
  // formats is the reader's list, already extended with text/plain; carriesContent is true for the
  // first item only.
  QtItem(QClipboard* clipboard, QStringList formats, bool carriesContent)
      : clipboard_(clipboard), formats_(std::move(formats)), carriesContent_(carriesContent) {}

  std::optional<QString> fileUri;
  std::optional<QString> uri;

  bool canProvideFileUri() const override { return fileUri.has_value(); }
  std::optional<QString> readFileUri() override { return fileUri; }
  bool canProvideUri() const override { return uri.has_value(); }
  std::optional<QString> readUri() override { return uri; }

  bool canProvideImage(ClipboardImageFormat format) const override {
    return carriesContent_ && formats_.contains(QtClipboard::mimeType(format));
  }
  // Reads mimeData() at call time, so the bytes are those on the clipboard now, which may have
  // changed since the reader was made. No data throws ClipboardError; an empty value gives none.
  std::optional<QByteArray> readImage(ClipboardImageFormat format) override {
    const QMimeData* data = clipboard_->mimeData();
    if (data == nullptr) {
      throw ClipboardError("The clipboard has no data");
    }
    QByteArray bytes = data->data(QtClipboard::mimeType(format));
    if (bytes.isEmpty()) {
      return std::nullopt;
    }
    return bytes;
  }
  bool canProvidePlainText() const override {
    return carriesContent_ && formats_.contains(QStringLiteral("text/plain"));
  }
  bool canProvideHtml() const override {
    return carriesContent_ && formats_.contains(QStringLiteral("text/html"));
  }

 private:
  QClipboard* clipboard_;
  QStringList formats_;
  bool carriesContent_;
};

class QtReader : public ClipboardReader {
 public:
  // A missing QMimeData or an empty format list leaves the reader with zero items and empty text
  // and HTML.
  explicit QtReader(QClipboard* clipboard) {
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr) {
      return;
    }
    QStringList formats = data->formats();
    if (formats.isEmpty()) {
      return;
    }
    // "text/plain;charset=utf-8" and friends count as plain text.
    for (const QString& format : QStringList(formats)) {
      if (format.startsWith(QStringLiteral("text/plain")) && !formats.contains("text/plain")) {
        formats.append(QStringLiteral("text/plain"));
      }
    }
    if (formats.contains(QStringLiteral("text/plain"))) {
      text_ = data->text();
    }
    if (formats.contains(QStringLiteral("text/html"))) {
      html_ = data->html();
    }
    const QList<QUrl> urls = data->hasUrls() ? data->urls() : QList<QUrl>();
    for (const QUrl& url : urls) {
      // Every item shares the same format list, but only the first carries the content, so text,
      // HTML and images are reported once. The deque keeps references to earlier items valid.
      QtItem& item = items_.emplace_back(clipboard, formats, items_.empty());
      const QString encoded = QString::fromLatin1(url.toEncoded());
      if (url.isLocalFile()) {
        item.fileUri = encoded;
      } else {
        item.uri = encoded;
      }
    }
    // Without URLs, one item still exists, with the text as its uri when that text is an absolute
    // URI.
    if (items_.empty()) {
      QtItem& item = items_.emplace_back(clipboard, formats, true);
      item.uri = absoluteUri(text_);
    }
  }

  qsizetype itemCount() const override { return static_cast<qsizetype>(items_.size()); }
  ClipboardItem& item(qsizetype index) override { return items_.at(index); }
  QString readPlainText() override { return text_; }
  QString readHtml() override { return html_; }

 private:
  std::deque<QtItem> items_;
  QString text_;
  QString html_;
};

}  // namespace

QtClipboard::QtClipboard(std::unique_ptr<ClipboardContentSource> source)
    : QtClipboard(QGuiApplication::clipboard(), std::move(source)) {}

QtClipboard::QtClipboard(QClipboard* clipboard, std::unique_ptr<ClipboardContentSource> source)
    : clipboard_(clipboard), source_(std::move(source)) {
  // A null clipboard is refused; QGuiApplication::clipboard() gives null when there is no GUI
  // application.
  if (clipboard_ == nullptr) {
    throw ClipboardError("No clipboard: the application has no GUI");
  }
  // Reads listener_ at each call, so a later setChangeListener takes effect without reconnecting.
  // The lambda captures this, which is why the destructor must tear the watcher and connection
  // down.
  const auto changed = [this] {
    if (listener_) {
      listener_();
    }
  };
  // When the source accepts the watcher, no dataChanged connection is made; otherwise the signal
  // is the watcher.
  if (source_ && source_->watch(changed)) {
    // The toolkit's text fields read the clipboard on the UI thread at each of its change
    // signals (to know whether they could paste), which waits on the owner: the signal is kept
    // quiet and the source reports the changes instead.
    clipboard_->blockSignals(true);
    return;
  }
  connection_ = QObject::connect(clipboard_, &QClipboard::dataChanged, changed);
}

QtClipboard::~QtClipboard() {
  // When the source took over, connection_ is empty and disconnect returns false without effect.
  // watch({}) stops the source from calling into this object, and signals are unblocked for other
  // users of the shared QClipboard.
  QObject::disconnect(connection_);
  if (source_) {
    source_->watch({});
    clipboard_->blockSignals(false);
  }
}

QString QtClipboard::mimeType(ClipboardImageFormat format) {
  return QStringLiteral("image/") + records::imageFormatName(format);
}

std::unique_ptr<ClipboardReader> QtClipboard::reader() {
  return std::make_unique<QtReader>(clipboard_);
}

QFuture<std::shared_ptr<ClipboardReader>> QtClipboard::readAsync() {
  if (!source_) {
    return ClipboardPlatform::readAsync();
  }
  // chooseSelectionFormats is handed to the source as the function that picks formats from what is
  // offered. The fetched content becomes a reader in the continuation.
  return source_->read(chooseSelectionFormats).then([](ClipboardContent content) {
    return std::shared_ptr<ClipboardReader>(readerOverContent(std::move(content)));
  });
}

// An empty list clears the clipboard. Otherwise the first plain text and the first HTML among the
// items are written, and all file URIs go into one URL list.
void QtClipboard::writeItems(const QList<ClipboardWriteItem>& items) {
  if (items.isEmpty()) {
    clipboard_->clear();
    return;
  }
  // The unique_ptr frees the data if an invalid file URI throws before setMimeData, leaving the
  // clipboard as it was.
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  bool hasText = false;
  bool hasHtml = false;
  for (const ClipboardWriteItem& item : items) {
    if (item.plainText && !hasText) {
      data->setText(*item.plainText);
      hasText = true;
    }
    if (item.html && !hasHtml) {
      data->setHtml(*item.html);
      hasHtml = true;
    }
    if (item.fileUri) {
      // Parsed from its encoded form in strict mode, the inverse of how the readers store URIs
      // with toEncoded().
      const QUrl url = QUrl::fromEncoded(item.fileUri->toLatin1(), QUrl::StrictMode);
      if (!url.isValid()) {
        throw ClipboardError("Invalid file URI: " + item.fileUri->toStdString());
      }
      urls.append(url);
    }
  }
  if (!urls.isEmpty()) {
    data->setUrls(urls);
  }
  clipboard_->setMimeData(data.release());  // the clipboard takes ownership
}

void QtClipboard::setChangeListener(std::function<void()> listener) {
  listener_ = std::move(listener);
}

}  // namespace vellicor::clipboard
