#include "ui/images/cached_image_provider.h"

#include <QFileInfo>
#include <QImageReader>

#include <memory>

namespace vellicor::ui {

CachedImageProvider::CachedImageProvider(std::int64_t limitBytes)
    : QQuickImageProvider(QQuickImageProvider::Image) {
  cache_.setMaxCost(static_cast<qsizetype>(limitBytes));
}

QImage CachedImageProvider::requestImage(const QString& id, QSize* size,
                                         const QSize& requestedSize) {
  const QString path = id.startsWith(u'/') ? id : u'/' + id;
  const QString key =
      QStringLiteral("%1|%2x%3").arg(path).arg(requestedSize.width()).arg(requestedSize.height());
  if (const QImage* cached = cache_.object(key)) {
    *size = cached->size();
    return *cached;
  }
  QImage image;
  // Only regular files: a FIFO or device named like an image must not block the views.
  if (const QFileInfo info(path); info.isFile()) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (requestedSize.isValid() && reader.size().isValid()) {
      QSize scaled = reader.size();
      scaled.scale(requestedSize.width() > 0 ? requestedSize.width() : scaled.width(),
                   requestedSize.height() > 0 ? requestedSize.height() : scaled.height(),
                   Qt::KeepAspectRatio);
      reader.setScaledSize(scaled);
    }
    image = reader.read();
  }
  *size = image.size();
  if (!image.isNull()) {
    // QCache takes ownership of the copy.
    cache_.insert(key, std::make_unique<QImage>(image).release(),
                  static_cast<qsizetype>(image.sizeInBytes()));
  }
  return image;
}

}  // namespace vellicor::ui
