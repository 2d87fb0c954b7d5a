/*
 * Reads every image of an icon file into premultiplied frames sorted by area, and marks the icon a
 * glyph when all of its visible pixels share one colour. picture then draws a requested size from
 * the smallest frame that covers it, scaled and centred on a transparent ground. read has to come
 * first: on a default IconFrames picture returns a null image. The glyph flag, fixed at read time,
 * is the only thing that lets picture repaint a frame white or black; any other icon passes
 * through with only scaling and centring.
 */
#include "tray/icon_frames.h"

#include "core/tray/tray_icon.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace vellicor::platform::linux_desktop {

namespace {

// Whether every pixel that shows (alpha above 0) of every frame has the same colour.
bool oneColour(const QList<QImage>& frames) {
  // Stays empty until the first visible pixel, so an icon with no visible pixel at all returns
  // false and is no glyph.
  std::optional<QRgb> colour;
  for (const QImage& premultiplied : frames) {
    // Straight ARGB32 so the colour channels compare without the alpha in them; premultiplied, a
    // half-transparent white edge (0x80,0x80,0x80 at alpha 0x80) would read as grey and break the
    // glyph.
    const QImage frame = premultiplied.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < frame.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      for (int x = 0; x < frame.width(); ++x) {
        if (qAlpha(line[x]) == 0) {
          continue;
        }
        // Alpha is masked off, so pixels that differ only in transparency count as the same
        // colour.
        const QRgb rgb = line[x] & RGB_MASK;
        if (colour && *colour != rgb) {
          return false;
        }
        colour = rgb;
      }
    }
  }
  return colour.has_value();
}

}  // namespace

IconFrames IconFrames::read(const QString& path) {
  QImageReader reader(path);
  if (!reader.canRead()) {
    throw tray::TrayError("cannot read the icon " + path.toStdString() + ": " +
                          reader.errorString().toStdString());
  }
  IconFrames icon;
  // A do-while takes the first image before any jump; for a single-image format jumpToNextImage is
  // false and the loop ends after one frame.
  do {
    QImage frame = reader.read();
    // An unreadable frame is skipped; only a file with no frame at all is an error.
    if (!frame.isNull()) {
      icon.frames_.append(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
  } while (reader.jumpToNextImage());
  if (icon.frames_.isEmpty()) {
    throw tray::TrayError("cannot read the icon " + path.toStdString() + ": " +
                          reader.errorString().toStdString());
  }
  // Ascending area lets picture's find_if meet the smallest covering frame first: frames of 16, 32
  // and 48 with 24 asked give 32.
  std::sort(icon.frames_.begin(), icon.frames_.end(), [](const QImage& a, const QImage& b) {
    return a.width() * a.height() < b.width() * b.height();
  });
  icon.glyph_ = oneColour(icon.frames_);
  return icon;
}

QImage IconFrames::picture(QSize size, IconTone tone) const {
  if (frames_.isEmpty() || size.isEmpty()) {
    return {};
  }
  const auto fits = std::find_if(frames_.begin(), frames_.end(), [&](const QImage& frame) {
    return frame.width() >= size.width() && frame.height() >= size.height();
  });
  // When no frame covers the size, the largest (last after the sort) is scaled up.
  const QImage& frame = fits != frames_.end() ? *fits : frames_.last();
  // Example: a 32x16 frame for 24x24 scales to 24x12 and is drawn at x 0, y 6.
  const QImage scaled = frame.size() == size
                            ? frame
                            : frame.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2,
                    scaled);
  painter.end();
  if (glyph_ && tone != IconTone::asGiven) {
    // Premultiplied: white is the alpha in every channel, black is no colour at all.
    for (int y = 0; y < out.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < out.width(); ++x) {
        const int alpha = qAlpha(line[x]);
        // Premultiplied light sets every channel to the alpha, white at that opacity; dark keeps
        // only the alpha.
        line[x] =
            tone == IconTone::light ? qRgba(alpha, alpha, alpha, alpha) : qRgba(0, 0, 0, alpha);
      }
    }
  }
  return out;
}

}  // namespace vellicor::platform::linux_desktop
