/*
 * Exercises the image file helpers and ImageStore against real temporary folders. Name tests check
 * the time pattern and numbering. Write tests cover clashes, a folder that cannot be made and a
 * write cut short by a file-size limit. ImageStore tests save with a fixed local time, so repeated
 * saves clash and get numbered.
 */
#include "core/history/future_utils.h"
#include "core/history/image_files.h"
#include "core/history/image_store.h"
#include "core/logging/logger.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace vellicor::history {
namespace {

using records::ClipboardImageFormat;
using records::ClipboardState;

QDateTime local(int y, int mo, int d, int h, int mi, int s) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// Encodes a 3 by 2 red image in the given format, giving real bytes for the decoders.
QByteArray encoded(const char* format) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

TEST(ImageFiles, FileNames) {
  EXPECT_EQ(imageFileName("png", local(2025, 3, 7, 9, 5, 2)), "Vellicor_2025-03-07_09.05.02.png");
  EXPECT_EQ(imageFileName("jpg", local(2024, 12, 31, 23, 59, 59)),
            "Vellicor_2024-12-31_23.59.59.jpg");
  // The year is not padded, unlike the other fields.
  EXPECT_EQ(imageFileName("gif", local(812, 1, 1, 0, 0, 0)), "Vellicor_812-01-01_00.00.00.gif");

  const struct {
    const char* name;
    int n;
    const char* expected;
  } cases[] = {
      {"photo-7.PNG", 3, "photo-3.png"},
      {"README", 2, "README-2"},
      {"report.final.TXT", 2, "report.final-2.txt"},
      {"Vellicor_2025-03-07_09.05.02.png", 2, "Vellicor_2025-03-07_09.05.02-2.png"},
      {"a-b.png", 4, "a-b-4.png"},
      {"x-\xD9\xA3.png", 2, "x-\xD9\xA3-2.png"},  // only ASCII digits form a counter
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numberedFileName(QString::fromUtf8(c.name), c.n), QString::fromUtf8(c.expected))
        << c.name;
  }
}

TEST(ImageFiles, ClashesAreNumberedAndClaimedExclusively) {
  QTemporaryDir tmp;
  const QString folder = tmp.filePath("a/images");  // created on first use
  const QString name = "Vellicor_2025-03-07_09.05.02.png";
  EXPECT_EQ(writeNewImageFile(folder, name, "one"), name);
  EXPECT_EQ(writeNewImageFile(folder, name, "two"), "Vellicor_2025-03-07_09.05.02-2.png");
  // A folder squatting on the next candidate is skipped, not written into.
  QDir(folder).mkdir("Vellicor_2025-03-07_09.05.02-3.png");
  EXPECT_EQ(writeNewImageFile(folder, name, "three"), "Vellicor_2025-03-07_09.05.02-4.png");
  QFile first(QDir(folder).filePath(name));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  // Reading "one" back shows that later writes did not overwrite the first file.
  EXPECT_EQ(first.readAll(), "one");
}

TEST(ImageFiles, UncreatableFolderThrows) {
  QTemporaryDir tmp;
  // A regular file named "file" stands where a parent folder must be created.
  QFile blocker(tmp.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW(writeNewImageFile(tmp.filePath("file/images"), "x.png", "b"), ImageFileError);
}

// A file-size limit makes the write fail part-way: the claimed file must not stay behind.
TEST(ImageFiles, FailedWriteLeavesNoPartialFile) {
  QTemporaryDir tmp;
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ is ignored so that exceeding the limit makes the write return short instead of ending
  // the process. 64 KiB of data exceeds the 4096-byte limit.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    writeNewImageFile(tmp.path(), "big.png", QByteArray(64 * 1024, 'x'));
  } catch (const ImageFileError& error) {
    threw = true;
    EXPECT_TRUE(QString(error.what()).startsWith("Cannot write ")) << error.what();
  }
  // The limit and handler are restored before the checks, so a failing check does not leave them
  // set for later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_TRUE(threw);
  EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
}

struct ImageStoreTest : ::testing::Test {
  void SetUp() override { testing::app(); }
  QTemporaryDir tmp;
  // A default store uses convertBmpToPng and writes raw bytes, with no toDisk.
  ImageStore store;

  std::optional<QString> save(const ClipboardState& s) {
    QFuture<std::optional<QString>> f =
        store.saveClipboardImage(s, tmp.filePath("images"), local(2025, 3, 7, 9, 5, 2));
    testing::waitFor(f);
    return takeResult(f);
  }
};

TEST_F(ImageStoreTest, BmpIsStoredAsPngAndTwoInOneSecondGetNumbered) {
  ClipboardState s;
  s.image = encoded("BMP");
  s.imageFormat = ClipboardImageFormat::bmp;
  EXPECT_EQ(save(s), "Vellicor_2025-03-07_09.05.02.png");
  // The same fixed time gives the same name, so the second save is numbered.
  EXPECT_EQ(save(s), "Vellicor_2025-03-07_09.05.02-2.png");
  QFile file(tmp.filePath("images/Vellicor_2025-03-07_09.05.02.png"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray png = file.readAll();
  EXPECT_TRUE(png.startsWith("\x89PNG"));
  EXPECT_EQ(QImage::fromData(png).size(), QSize(3, 2));
}

TEST_F(ImageStoreTest, OtherFormatsAreStoredAsTheyCame) {
  ClipboardState s;
  // Undecodable BMP bytes are kept as they came, under the bmp extension.
  s.image = QByteArray("not really a bmp");
  s.imageFormat = ClipboardImageFormat::bmp;
  EXPECT_EQ(save(s), "Vellicor_2025-03-07_09.05.02.bmp");

  s.image = encoded("JPEG");
  s.imageFormat = ClipboardImageFormat::jpeg;
  EXPECT_EQ(save(s), "Vellicor_2025-03-07_09.05.02.jpg");
  QFile file(tmp.filePath("images/Vellicor_2025-03-07_09.05.02.jpg"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Non-BMP bytes are stored unchanged.
  EXPECT_EQ(file.readAll(), *s.image);
}

TEST_F(ImageStoreTest, NoBytesNoFileAndNoFolder) {
  ClipboardState s;
  EXPECT_FALSE(save(s).has_value());
  s.image = QByteArray();
  s.imageFormat = ClipboardImageFormat::png;
  EXPECT_FALSE(save(s).has_value());
  // Neither a missing nor an empty image creates the images folder.
  EXPECT_FALSE(QDir(tmp.filePath("images")).exists());
}

TEST_F(ImageStoreTest, UnwritableFolderFailsWithAWarning) {
  QStringList lines;
  logging::ScopedRecordListener listen(
      [&](const logging::LogRecord& r) { lines.append(r.loggerName + ": " + r.message); });
  // A file named "images" makes the folder impossible to create.
  QFile blocker(tmp.filePath("images"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ClipboardState s;
  s.image = encoded("PNG");
  s.imageFormat = ClipboardImageFormat::png;
  EXPECT_THROW(save(s), ImageFileError);
  // Exactly one warning is logged for the failed save.
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith("ClipboardInfo: Failed to save clipboard image: "))
      << lines[0].toStdString();
}

}  // namespace
}  // namespace vellicor::history
