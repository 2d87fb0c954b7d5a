#include "desktop/image_clipboard.h"
#include "tests/desktop_test_support.h"
#include "tests/hostile_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellicor::runner::desktop {
namespace {

using std::chrono_literals::operator""s;
using testing::runProgram;
using testing::spin;

// What another program reads from the clipboard under `target`.
QByteArray readClipboard(const QString& target) {
  const auto result = runProgram(QStringLiteral("xclip"),
                                 {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                  QStringLiteral("-t"), target, QStringLiteral("-o")});
  return result.exitCode == 0 ? result.output : QByteArray();
}

// Another program takes the clipboard with a text.
void setClipboardTextElsewhere(const QString& text, const QString& file) {
  QFile out(file);
  out.open(QIODevice::WriteOnly);
  out.write(text.toUtf8());
  out.close();
  runProgram(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                       QStringLiteral("-i"), file});
  spin(100);
}

// A 40 x 30 picture, red in its top-left quarter, white elsewhere.
QImage probeImage() {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 20; ++x) {
      image.setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  return image;
}

// A JPEG of `image` with an EXIF block (big-endian TIFF) holding only Orientation.
QByteArray jpegWithOrientation(const QImage& image, quint16 orientation) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 95);
  const char tiff[] = {'M',  'M',
                       0,    42,
                       0,    0,
                       0,    8,  // header, IFD at 8
                       0,    1,  // one entry
                       0x01, 0x12,
                       0,    3,
                       0,    0,
                       0,    1,  // Orientation, SHORT, 1
                       0,    static_cast<char>(orientation),
                       0,    0,  // value
                       0,    0,
                       0,    0};  // no next IFD
  QByteArray app1("\xFF\xE1", 2);
  const int length = 2 + 6 + static_cast<int>(sizeof(tiff));
  app1.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
  app1.append("Exif\0\0", 6).append(tiff, sizeof(tiff));
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

class ImageClipboard : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
  }
  QTemporaryDir dir_;
};

QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

TEST_F(ImageClipboard, PngFileIsOfferedAsItsOwnBytesAndAsBmp) {
  // Stored without compression: a re-encoded copy would differ.
  const QByteArray png = encoded(probeImage(), "PNG", 100);
  const QString path = write(QStringLiteral("probe.png"), png);
  ASSERT_TRUE(copyImageToClipboard(path));
  // The clipboard keeps the file open: it may go away meanwhile.
  ASSERT_TRUE(QFile::remove(path));

  const QByteArray targets = readClipboard(QStringLiteral("TARGETS"));
  EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();
  EXPECT_TRUE(targets.contains("image/bmp")) << targets.toStdString();
  EXPECT_EQ(readClipboard(QStringLiteral("image/png")), png);
  EXPECT_EQ(QImage::fromData(readClipboard(QStringLiteral("image/bmp")), "BMP").size(),
            QSize(40, 30));
  // Marked as this program's own copy of the stored file.
  EXPECT_EQ(readClipboard(QStringLiteral("application/x-vellicor-image-file")), "probe.png");
}

TEST_F(ImageClipboard, AnImageNamedPngThatIsNotOneIsEncodedAsPng) {
  ASSERT_TRUE(
      copyImageToClipboard(write(QStringLiteral("photo.png"), encoded(probeImage(), "JPG"))));
  const QByteArray png = readClipboard(QStringLiteral("image/png"));
  EXPECT_TRUE(png.startsWith("\x89PNG")) << png.left(8).toHex().toStdString();
  EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(40, 30));
}

TEST_F(ImageClipboard, JpegWithOrientationSixComesOutTurnedClockwise) {
  const QString path = write(QStringLiteral("photo.jpg"), jpegWithOrientation(probeImage(), 6));
  ASSERT_TRUE(copyImageToClipboard(path));
  const QImage read = QImage::fromData(readClipboard(QStringLiteral("image/png")), "PNG");
  ASSERT_EQ(read.size(), QSize(30, 40));
  // The red top-left quarter is now the top-right one.
  EXPECT_GT(qRed(read.pixel(25, 5)), 200);
  EXPECT_LT(qGreen(read.pixel(25, 5)), 60);
  EXPECT_GT(qGreen(read.pixel(5, 5)), 200);
}

TEST_F(ImageClipboard, MissingOrUndecodableFileLeavesTheClipboardAlone) {
  setClipboardTextElsewhere(QStringLiteral("kept text"), dir_.filePath(QStringLiteral("t.txt")));
  ASSERT_EQ(readClipboard(QStringLiteral("UTF8_STRING")), "kept text");
  EXPECT_FALSE(copyImageToClipboard(dir_.filePath(QStringLiteral("missing.png"))));
  EXPECT_FALSE(copyImageToClipboard(write(QStringLiteral("bad.png"), "not an image at all")));
  // The signature alone names no picture.
  EXPECT_FALSE(copyImageToClipboard(
      write(QStringLiteral("signature.png"), QByteArray("\x89PNG\r\n\x1a\n", 8))));
  EXPECT_FALSE(copyImageToClipboard(QString()));
  spin(100);
  EXPECT_EQ(readClipboard(QStringLiteral("UTF8_STRING")), "kept text");
}

TEST_F(ImageClipboard, HostileFilesAnswerFalseAtOnce) {
  setClipboardTextElsewhere(QStringLiteral("kept text"), dir_.filePath(QStringLiteral("t.txt")));
  ASSERT_EQ(readClipboard(QStringLiteral("UTF8_STRING")), "kept text");
  for (const auto& c : testing::kHostileCases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.filePath(QString::fromUtf8(c.stem) + QStringLiteral(".png"));
    const std::filesystem::path file = QFile::encodeName(path).toStdString();
    ASSERT_TRUE(testing::makeHostile(file, c.kind));
    bool copied = true;
    // A bound for hangs only; the benchmark shows the cost.
    EXPECT_TRUE(testing::returnsInTime([&] { copied = copyImageToClipboard(path); }, file, 5s));
    EXPECT_FALSE(copied);
  }
  spin(100);
  EXPECT_EQ(readClipboard(QStringLiteral("UTF8_STRING")), "kept text");
}

}  // namespace
}  // namespace vellicor::runner::desktop
