#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace vellicor::platform::linux_desktop {

// The images of an icon file (an .ico holds one per size) and the picture for a window size:
// the smallest image at least as large as the window, or the largest, scaled smoothly to fit
// the window with its proportions kept and centred on a transparent ground.
class IconFrames {
 public:
  IconFrames() = default;
  // Throws tray::TrayError when the file holds no readable image.
  static IconFrames read(const QString& path);

  bool isEmpty() const { return frames_.isEmpty(); }
  // Premultiplied ARGB32 of exactly `size`; a null image for an empty size or no frames.
  QImage picture(QSize size) const;

 private:
  QList<QImage> frames_;
};

}  // namespace vellicor::platform::linux_desktop
