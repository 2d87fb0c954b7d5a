/*
 * Serves decoded images to Qt Quick from a QCache whose cost is each image's size in bytes, keyed
 * by path and requested size and guarded by a mutex because requestImage runs on the reader
 * thread. A miss opens the bytes through the injected open function, decodes them with
 * QImageReader, and either caches the result and clears any recorded failure, or records the
 * failure and answers a transparent 1 x 1 image.
 */
#include "ui/images/cached_image_provider.h"

#include "ui/images/image_failures.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>

#include <memory>

namespace vellicor::ui {

std::unique_ptr<QIODevice> CachedImageProvider::openRegularFile(const QString& path,
                                                                QString* error) {
  // Only regular files: a FIFO or device named like an image must not block the views.
  if (!QFileInfo(path).isFile()) {
    *error = QStringLiteral("not a regular file");
    return nullptr;
  }
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) {
    *error = file->errorString();
    return nullptr;
  }
  return file;
}

CachedImageProvider::CachedImageProvider(std::int64_t limitBytes, ImageFailures* failures,
                                         OpenImage open)
    : QQuickImageProvider(QQuickImageProvider::Image,
                          QQmlImageProviderBase::ForceAsynchronousImageLoading),
      failures_(failures),
      open_(std::move(open)) {
  cache_.setMaxCost(static_cast<qsizetype>(limitBytes));
}

std::int64_t CachedImageProvider::limitBytes() const {
  const QMutexLocker lock(&mutex_);
  return cache_.maxCost();
}

QImage CachedImageProvider::requestImage(const QString& id, QSize* size,
                                         const QSize& requestedSize) {
  // An id without a leading slash gets one, so "a/b.png" and "/a/b.png" name the same file and
  // share a cache entry.
  const QString path = id.startsWith(u'/') ? id : u'/' + id;
  // Each requested size is cached on its own, e.g. "/a.png|200x-1" and "/a.png|-1x-1" for a
  // request with no size.
  const QString key =
      QStringLiteral("%1|%2x%3").arg(path).arg(requestedSize.width()).arg(requestedSize.height());
  {
    // The lock is released before decoding so other lookups are not blocked; two misses for one
    // key both decode, and the later insert replaces the earlier.
    const QMutexLocker lock(&mutex_);
    if (const QImage* cached = cache_.object(key)) {
      *size = cached->size();
      return *cached;
    }
  }
  QImage image;
  QString error;
  if (const std::unique_ptr<QIODevice> device = open_(path, &error)) {
    QImageReader reader(device.get());
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (requestedSize.isValid() && full.isValid()) {
      QSize scaled = full;
      // A side of 0 or less falls back to the full side, so only the other one bounds the scale:
      // full 4000x3000 with 400x0 requested gives 400x300.
      scaled.scale(requestedSize.width() > 0 ? requestedSize.width() : full.width(),
                   requestedSize.height() > 0 ? requestedSize.height() : full.height(),
                   Qt::KeepAspectRatio);
      // Only shrinking is applied; a request larger than the image decodes it at full size.
      if (scaled.width() < full.width()) {
        reader.setScaledSize(scaled);
      }
    }
    image = reader.read();
    error = reader.errorString();
  }
  if (image.isNull()) {
    if (failures_ != nullptr) {
      failures_->add(path, error);
    }
    // The blank answer is not cached, so a later request reads the file again.
    QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    *size = blank.size();
    return blank;
  }
  if (failures_ != nullptr) {
    failures_->remove(path);  // readable again (restored or rewritten)
  }
  *size = image.size();
  // QCache drops least recently used images once the total cost passes maxCost, and does not keep
  // an image whose own size is above it.
  const QMutexLocker lock(&mutex_);
  // QCache takes ownership of the copy.
  cache_.insert(key, std::make_unique<QImage>(image).release(),
                static_cast<qsizetype>(image.sizeInBytes()));
  return image;
}

}  // namespace vellicor::ui
