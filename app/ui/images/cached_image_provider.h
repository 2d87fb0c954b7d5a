#pragma once

#include <QCache>
#include <QImage>
#include <QQuickImageProvider>

#include <cstdint>

namespace vellicor::ui {

// Decoded images of the views ("image://entries/<absolute path>"), kept in a cache of at most
// `limitBytes` of pixels, least recently used first out. Images are read with their EXIF
// orientation applied and decoded at the requested size when one is given (the aspect ratio
// kept). A file that cannot be read gives a null image (the view shows its broken-image icon).
// Synchronous: the views load these images on the UI thread, so the cache needs no lock.
class CachedImageProvider : public QQuickImageProvider {
 public:
  static constexpr const char* kProviderId = "entries";

  explicit CachedImageProvider(std::int64_t limitBytes);

  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  std::int64_t limitBytes() const { return cache_.maxCost(); }

 private:
  QCache<QString, QImage> cache_;
};

}  // namespace vellicor::ui
