/*
 * Puts a stored history entry back on the clipboard, choosing by kind in a fixed order: files,
 * then an image, then plain text. Files and text are written directly through the clipboard
 * platform and resolve at once. An image is handed to the runner, and the result resolves when the
 * runner answers. Every failure becomes a false result, with the error shown only while the view
 * is mounted.
 */
#include "core/paste/copy_back.h"
#include "core/logging/error_text.h"

#include "core/history/future_utils.h"

#include <QUrl>

#include <stdexcept>

namespace vellicor::paste {

using clipboard::ClipboardWriteItem;

namespace {

using logging::errorText;

}  // namespace

void writeTextToClipboard(clipboard::ClipboardPlatform& clipboard, const QString& text,
                          const std::optional<QString>& html) {
  clipboard.writeItems({ClipboardWriteItem{.plainText = text, .html = html}});
}

void writeFilesToClipboard(clipboard::ClipboardPlatform& clipboard, const QStringList& paths) {
  QList<ClipboardWriteItem> items;
  items.reserve(paths.size());
  for (const QString& path : paths) {
    // Each path becomes a percent-encoded file URI, so a space is written as %20.
    items.append(
        ClipboardWriteItem{.fileUri = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())});
  }
  clipboard.writeItems(items);
}

QFuture<bool> copyEntryToClipboard(const records::ClipboardEntry& entry, CopyBackServices& services,
                                   std::weak_ptr<void> alive) {
  // Handles errors thrown before this function returns; the runner's later answer has its own
  // handler below.
  auto fail = [&services](const std::exception_ptr& error) {
    if (services.isMounted()) {
      services.showErrorSnackBar(errorText(error));
    }
    return history::readyFuture(false);
  };
  try {
    if (entry.hasFiles()) {
      writeFilesToClipboard(services.clipboard, entry.filePaths());
      return history::readyFuture(true);
    }
    if (entry.imageFile) {
      const auto path = entry.storedImagePath(services.imagesDir());
      // An unusable stored name, such as one going up a directory in the tests, throws here so
      // that fail reports it and the runner is never asked.
      if (!path) {
        throw std::invalid_argument("Invalid image file name: " + entry.imageFile->toStdString());
      }
      const QString readable = services.handOffImage(*path);
      auto promise = std::make_shared<QPromise<bool>>();
      promise->start();
      // A pointer the continuation can keep. It is valid only while the services outlive the copy,
      // as their declaration requires.
      CopyBackServices* s = &services;
      QFuture<bool> copying;
      try {
        copying = services.runner.copyImage(readable);
      } catch (...) {
        services.releaseImage(readable);
        throw;
      }
      // The runner holds the file open once it answered: the copy can go at once.
      history::whenFinished(copying, std::move(alive), [promise, s, readable](QFuture<bool> done) {
        s->releaseImage(readable);
        bool copied = false;
        try {
          copied = history::takeResult(done);
        } catch (...) {
          if (s->isMounted()) {
            s->showErrorSnackBar(errorText(std::current_exception()));
          }
        }
        promise->addResult(copied);
        promise->finish();
      });
      return promise->future();
    }
    if (entry.isPlainText()) {
      writeTextToClipboard(services.clipboard, entry.displayText(),
                           services.preserveFormatting() ? entry.html : std::nullopt);
      return history::readyFuture(true);
    }
    return history::readyFuture(false);  // nothing to write
  } catch (...) {
    return fail(std::current_exception());
  }
}

}  // namespace vellicor::paste
