#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

#include <QIODevice>

#include <cstdint>
#include <functional>
#include <memory>

namespace vellicor::ui {

class ImageFailures;

// Decoded images of the views ("image://entries/<absolute path>"), kept in a cache of at most
// `limitBytes` of pixels, least recently used first out. Images are read with their EXIF
// orientation applied and decoded at the requested size when one is given (the aspect ratio
// kept, never enlarged). Loading is asynchronous: Qt Quick calls requestImage on its image
// reader thread, so the cache is behind a mutex. A file that cannot be read is recorded in
// `failures` (which must outlive the provider; may be null) and answered with a transparent
// 1 x 1 image, so Qt Quick does not warn again for every card that shows it.
//
// Files are opened through `open` (called on the reader thread: it must be thread-safe), which
// gives the image's bytes (decrypted in memory for an encrypted image file) or nullptr with the
// reason; by default the file itself, when it is a regular file.
class CachedImageProvider : public QQuickImageProvider {
 public:
  static constexpr const char* kProviderId = "entries";

  using OpenImage = std::function<std::unique_ptr<QIODevice>(const QString& path, QString* error)>;
  static std::unique_ptr<QIODevice> openRegularFile(const QString& path, QString* error);

  CachedImageProvider(std::int64_t limitBytes, ImageFailures* failures,
                      OpenImage open = openRegularFile);

  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  std::int64_t limitBytes() const;

 private:
  ImageFailures* failures_;
  OpenImage open_;
  mutable QMutex mutex_;
  QCache<QString, QImage> cache_;
};

}  // namespace vellicor::ui
