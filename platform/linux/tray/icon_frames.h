#pragma once

#include "tray/tray_contrast.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace vellicor::platform::linux_desktop {

// The images of an icon file (an .ico holds one per size) and the picture for a window size:
// the smallest image at least as large as the window, or the largest, scaled smoothly to fit
// the window with its proportions kept and centred on a transparent ground. An icon whose
// every visible pixel has one colour is a glyph: it can be drawn white or black.
class IconFrames {
 public:
  IconFrames() = default;
  // Throws tray::TrayError when the file holds no readable image.
  static IconFrames read(const QString& path);

  bool isEmpty() const { return frames_.isEmpty(); }
  bool isGlyph() const { return glyph_; }
  // Premultiplied ARGB32 of exactly `size`; a null image for an empty size or no frames. A
  // glyph takes the tone asked for, with its own alpha; other icons keep their colours.
  QImage picture(QSize size, IconTone tone = IconTone::asGiven) const;

 private:
  QList<QImage> frames_;
  bool glyph_ = false;
};

}  // namespace vellicor::platform::linux_desktop
