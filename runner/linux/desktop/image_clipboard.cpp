#include "desktop/image_clipboard.h"

#include "files/regular_file.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>

#include <limits>
#include <memory>

namespace vellicor::runner::desktop {

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");
// Marks the image as this program's own copy of a stored image; the value is the file name.
// Capture reads it to match the copy with the entry it came from, whose hash is of the bytes
// first captured, not of the image offered here.
const QString kOwnImage = QStringLiteral("application/x-vellicor-image-file");

// Whether the file's header names an image of a valid size that can be offered.
struct Probe {
  bool readable = false;
  bool png = false;
};

Probe probe(const files::RegularFile& file) {
  QFile device;
  if (!device.open(file.descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    return {};
  }
  QImageReader reader(&device);
  if (!reader.canRead()) {
    return {};
  }
  Probe result;
  result.png = reader.format() == "png";
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) {
    return {};
  }
  // Pixels beyond the reader's allocation limit cannot be decoded; a PNG's own bytes can
  // still be offered.
  const qint64 limitBytes = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
  const bool fits =
      limitBytes == 0 || static_cast<qint64>(size.width()) * size.height() <= limitBytes / 4;
  result.readable = result.png || fits;
  return result;
}

// The clipboard data of one image file, produced on request and kept once produced.
class ImageFileMimeData : public QMimeData {
 public:
  ImageFileMimeData(files::RegularFile file, bool png, QString fileName)
      : file_(std::move(file)), png_(png), fileName_(std::move(fileName)) {}

  QStringList formats() const override { return {kPng, kBmp, kOwnImage}; }
  bool hasFormat(const QString& mimeType) const override {
    return mimeType == kPng || mimeType == kBmp || mimeType == kOwnImage;
  }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    if (mimeType == kPng) {
      if (pngBytes_.isEmpty()) {
        pngBytes_ = png_ ? fileBytes() : encode("PNG");
      }
      return pngBytes_;
    }
    if (mimeType == kOwnImage) {
      return fileName_.toUtf8();
    }
    if (mimeType == kBmp) {
      if (bmp_.isEmpty()) {
        bmp_ = encode("BMP");
      }
      return bmp_;
    }
    return {};
  }

 private:
  QByteArray fileBytes() const {
    if (file_.size() > static_cast<std::uint64_t>(std::numeric_limits<qsizetype>::max())) {
      return {};
    }
    const auto bytes = file_.read(0, static_cast<std::size_t>(file_.size()));
    return bytes ? QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())) : QByteArray();
  }

  QByteArray encode(const char* format) const {
    const QByteArray source = fileBytes();
    QBuffer input;
    input.setData(source);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
      return {};
    }
    QByteArray bytes;
    QBuffer output(&bytes);
    output.open(QIODevice::WriteOnly);
    if (!image.save(&output, format)) {
      return {};
    }
    return bytes;
  }

  files::RegularFile file_;
  bool png_;  // the file is a PNG: its own bytes are the image/png data
  QString fileName_;
  mutable QByteArray pngBytes_;
  mutable QByteArray bmp_;
};

}  // namespace

bool copyImageToClipboard(const QString& path) {
  if (path.isEmpty()) {
    return false;
  }
  auto file = files::RegularFile::open(QFile::encodeName(path).toStdString());
  if (!file) {
    return false;
  }
  const Probe found = probe(*file);
  if (!found.readable) {
    return false;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  auto data =
      std::make_unique<ImageFileMimeData>(std::move(*file), found.png, QFileInfo(path).fileName());
  clipboard->setMimeData(data.release(), QClipboard::Clipboard);  // the clipboard owns it
  return clipboard->ownsClipboard();
}

}  // namespace vellicor::runner::desktop
