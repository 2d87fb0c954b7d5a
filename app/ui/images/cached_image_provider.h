#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QSet>

#include <cstdint>
#include <functional>

namespace vellicor::ui {

// Decoded images of the views ("image://entries/<absolute path>"), kept in a cache of at most
// `limitBytes` of pixels, least recently used first out. Images are read with their EXIF
// orientation applied and decoded at the requested size when one is given (the aspect ratio
// kept, never enlarged). Loading is asynchronous: Qt Quick calls requestImage on its image
// reader thread, so the cache and the set of failed paths are behind a mutex. A file that
// cannot be read gives a null image (the view shows its broken-image icon) and is reported
// once per path through `warn`, on the UI thread.
class CachedImageProvider : public QQuickImageProvider {
 public:
  static constexpr const char* kProviderId = "entries";
  using Warn = std::function<void(const QString& message)>;

  explicit CachedImageProvider(std::int64_t limitBytes, Warn warn = {});

  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  std::int64_t limitBytes() const;

 private:
  void reportFailure(const QString& message);

  Warn warn_;
  mutable QMutex mutex_;
  QCache<QString, QImage> cache_;
  QSet<QString> failed_;
};

}  // namespace vellicor::ui
