/*
 * Chooses what to share for a clipboard entry and passes it to the platform's share call.
 * shareContentOf picks, in this priority, the entry's files, its stored image file or its plain
 * text. shareEntry returns an already finished future when there is no anchor or nothing to share,
 * and an already failed one when a file is missing.
 */
#include "core/share/share_entry.h"

#include <QFileInfo>
#include <QPromise>

namespace vellicor::share {

namespace {

QFuture<void> done() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

QFuture<void> failed(const QString& message) {
  QPromise<void> promise;
  promise.start();
  promise.setException(std::make_exception_ptr(ShareError(message.toStdString())));
  promise.finish();
  return promise.future();
}

}  // namespace

std::optional<ShareContent> shareContentOf(const records::ClipboardEntry& entry,
                                           const QString& imagesDir) {
  if (!entry.files.isEmpty()) {
    return ShareContent{.files = entry.filePaths()};
  }
  if (entry.imageFile) {
    if (const auto path = entry.storedImagePath(imagesDir)) {
      return ShareContent{.files = {*path}};
    }
    // An entry whose image file has no stored path shares nothing; it does not fall back to text.
    return std::nullopt;
  }
  if (entry.isPlainText()) {
    return ShareContent{.text = entry.displayText()};
  }
  return std::nullopt;
}

QFuture<void> shareEntry(const records::ClipboardEntry& entry, const std::optional<QRectF>& anchor,
                         SharePlatform& platform, const QString& imagesDir,
                         const std::function<bool(const QString&)>& fileExists) {
  if (!anchor) {
    return done();
  }
  const std::optional<ShareContent> content = shareContentOf(entry, imagesDir);
  if (!content) {
    return done();
  }
  if (content->text) {
    return platform.shareText(*content->text, *anchor);
  }
  for (const QString& path : content->files) {
    // A caller-supplied check replaces the file-system lookup when one is given; the first missing
    // path fails the whole share before the platform is called.
    if (!(fileExists ? fileExists(path) : QFileInfo::exists(path))) {
      return failed(QStringLiteral("File not found: %1").arg(path));
    }
  }
  return platform.shareFiles(content->files, *anchor);
}

}  // namespace vellicor::share
