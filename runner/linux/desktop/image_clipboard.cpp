#include "desktop/image_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>

#include <memory>

namespace vellicor::runner::desktop {

namespace {

QByteArray encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format)) {
    return {};
  }
  return bytes;
}

}  // namespace

bool copyImageToClipboard(const QString& path) {
  if (path.isEmpty()) {
    return false;
  }
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) {
    return false;
  }
  const QByteArray png = encode(image, "PNG");
  const QByteArray bmp = encode(image, "BMP");
  if (png.isEmpty() || bmp.isEmpty()) {
    return false;
  }
  auto mime = std::make_unique<QMimeData>();
  mime->setData(QStringLiteral("image/png"), png);
  mime->setData(QStringLiteral("image/bmp"), bmp);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(mime.release(), QClipboard::Clipboard);
  return clipboard->ownsClipboard();
}

}  // namespace vellicor::runner::desktop
