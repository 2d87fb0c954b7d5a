#include "tray/icon_frames.h"

#include "core/tray/tray_icon.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace vellicor::platform::linux_desktop {

IconFrames IconFrames::read(const QString& path) {
  QImageReader reader(path);
  if (!reader.canRead()) {
    throw tray::TrayError("cannot read the icon " + path.toStdString() + ": " +
                          reader.errorString().toStdString());
  }
  IconFrames icon;
  do {
    QImage frame = reader.read();
    if (!frame.isNull()) {
      icon.frames_.append(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
  } while (reader.jumpToNextImage());
  if (icon.frames_.isEmpty()) {
    throw tray::TrayError("cannot read the icon " + path.toStdString() + ": " +
                          reader.errorString().toStdString());
  }
  std::sort(icon.frames_.begin(), icon.frames_.end(), [](const QImage& a, const QImage& b) {
    return a.width() * a.height() < b.width() * b.height();
  });
  return icon;
}

QImage IconFrames::picture(QSize size) const {
  if (frames_.isEmpty() || size.isEmpty()) {
    return {};
  }
  const auto fits = std::find_if(frames_.begin(), frames_.end(), [&](const QImage& frame) {
    return frame.width() >= size.width() && frame.height() >= size.height();
  });
  const QImage& frame = fits != frames_.end() ? *fits : frames_.last();
  const QImage scaled = frame.size() == size
                            ? frame
                            : frame.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2,
                    scaled);
  return out;
}

}  // namespace vellicor::platform::linux_desktop
