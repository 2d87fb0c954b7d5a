/*
 * Tests the entry text helpers: the preview cut from an optional string, the extension taken from
 * a path, and the image description read from files written to a temporary directory.
 */
#include "core/text/entry_texts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellicor::text {
namespace {

TEST(EntryPreviewText, TrimsCutsAndCollapsesWhiteSpace) {
  EXPECT_EQ(entryPreviewText(std::nullopt, "-"), "-");
  EXPECT_EQ(entryPreviewText(QString("  a\n\tb  "), "-"), "a b");
  // Text that is only white space gives an empty string; the fallback is used only when there is
  // no value.
  EXPECT_EQ(entryPreviewText(QString(" \n\t "), "-"), "");
  EXPECT_EQ(entryPreviewText(QString("two   words"), "-"), "two words");
  // A 600-character text keeps its first 512.
  EXPECT_EQ(entryPreviewText(QString(600, 'x'), "-"), QString(512, 'x'));
}

TEST(FileExtension, TheTextAfterTheLastDotOfTheWholePath) {
  EXPECT_EQ(fileExtension("/a/b/Photo.PNG"), "png");
  EXPECT_EQ(fileExtension("/a/b/none"), "");
  // A dot in a directory name counts, because the whole path is searched.
  EXPECT_EQ(fileExtension("/a.d/file"), "d/file");
}

TEST(DescribeImageFile, SizeFromTheHeaderAndTheLengthOrTheExtensionAlone) {
  QTemporaryDir dir;
  const QString png = QDir(dir.path()).filePath("shot.png");
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(png));
  const qint64 length = QFile(png).size();
  // Kept under 1024 bytes so the length shows in whole bytes.
  ASSERT_LT(length, 1024);
  EXPECT_EQ(describeImageFile(png).result(), QString("PNG 30x20 (%1 B)").arg(length));

  // A missing file or undecodable content falls back to the upper-cased extension alone.
  EXPECT_EQ(describeImageFile(QDir(dir.path()).filePath("gone.png")).result(), "PNG");
  const QString broken = QDir(dir.path()).filePath("broken.jpg");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not an image");
  file.close();
  EXPECT_EQ(describeImageFile(broken).result(), "JPG");
}

}  // namespace
}  // namespace vellicor::text
