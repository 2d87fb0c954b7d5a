/*
 * Drives readClipboard against FakeClipboard to check which parts of a snapshot are kept. Files
 * win over images, the image format is chosen from the first item offering images, and empty text
 * gives an empty snapshot rather than none. Failed reads give none and leave one warning each. The
 * fixture appends every log message to warnings, so tests compare exact texts and counts.
 * filePathFromUri is checked on its own for the URI forms it accepts and rejects.
 */
#include "core/clipboard/read_clipboard.h"
#include "core/clipboard/testing/fake_clipboard.h"
#include "core/logging/logger.h"

#include <gtest/gtest.h>

namespace vellicor::clipboard {
namespace {

using records::ClipboardImageFormat;

struct ReadClipboardTest : ::testing::Test {
  FakeClipboard clipboard;
  QStringList warnings;
  logging::ScopedRecordListener listen{
      [this](const logging::LogRecord& r) { warnings.append(r.message); }};
};

TEST_F(ReadClipboardTest, TextAndHtmlEmptyTextIsNone) {
  clipboard.setText("hello", "<b>hello</b>");
  auto s = readClipboard(clipboard);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->text, "hello");
  EXPECT_EQ(s->html, "<b>hello</b>");
  // A fresh read has no historyId.
  EXPECT_FALSE(s->historyId);

  // Empty text still gives a snapshot, one that reports an empty clipboard, not none.
  clipboard.setText("");
  s = readClipboard(clipboard);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->isClipboardEmpty());
}

TEST_F(ReadClipboardTest, FilesWinOverImagesAndUrisAreChecked) {
  FakeItem first;
  // %20 is decoded to a space. This item also offers a PNG, but because files are present no image
  // is kept.
  first.fileUri = "file:///tmp/a%20b.txt";
  first.images[ClipboardImageFormat::png] = QByteArray("png");
  FakeItem second;
  // A URI with a host keeps that host as a leading "//" in the path.
  second.fileUri = "file://server/share/x";
  FakeItem link;
  // An https URI cannot become a file path: it is left out of files with exactly one warning, and
  // it still shows up as the text.
  link.uri = "https://example.org/page";
  link.plainText = true;
  clipboard.set({{first, second, link}, "https://example.org/page", {}});
  const auto s = readClipboard(clipboard);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->files, (QStringList{"/tmp/a b.txt", "//server/share/x"}));
  EXPECT_FALSE(s->image);
  EXPECT_EQ(s->text, "https://example.org/page");
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_EQ(warnings[0], "Failed to parse URI: Cannot extract a file path from a https URI");
}

TEST_F(ReadClipboardTest, ImageFormatsByPreference) {
  FakeItem item;
  item.images[ClipboardImageFormat::png] = QByteArray("png");
  item.images[ClipboardImageFormat::bmp] = QByteArray("bmp");
  item.images[ClipboardImageFormat::gif] = QByteArray("gif");
  FakeItem later;
  later.images[ClipboardImageFormat::tiff] = QByteArray("tiff");
  clipboard.set({{item, later}, {}, {}});
  auto s = readClipboard(clipboard);
  ASSERT_TRUE(s);
  // In the first item, gif is picked over png and bmp; the second item's tiff is not used.
  EXPECT_EQ(s->imageFormat, ClipboardImageFormat::gif);
  EXPECT_EQ(s->image, QByteArray("gif"));

  FakeItem none;
  // A format that is offered but yields no data still sets imageFormat and leaves image empty.
  none.images[ClipboardImageFormat::jpeg] = std::nullopt;  // offered, but gives nothing
  clipboard.set({{none}, {}, {}});
  s = readClipboard(clipboard);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->image);
  EXPECT_EQ(s->imageFormat, ClipboardImageFormat::jpeg);
}

TEST_F(ReadClipboardTest, FailuresGiveNoneWithAWarning) {
  clipboard.setText("x");
  // Only the next read fails, with a "clipboard is busy" error.
  clipboard.failReads = 1;
  EXPECT_FALSE(readClipboard(clipboard));
  FakeItem broken;
  broken.images[ClipboardImageFormat::png] = QByteArray("png");
  // An image that fails to convert makes the whole read none, not a text-only snapshot.
  broken.failImage = true;
  clipboard.set({{broken}, {}, {}});
  EXPECT_FALSE(readClipboard(clipboard));
  EXPECT_EQ(warnings, (QStringList{"Failed to read clipboard: clipboard is busy",
                                   "Failed to read clipboard: image conversion failed"}));
}

TEST(FilePathFromUri, Forms) {
  EXPECT_EQ(filePathFromUri("file:///home/me/R%C3%A9sum%C3%A9.pdf"),
            QString::fromUtf8("/home/me/R\xC3\xA9sum\xC3\xA9.pdf"));
  // Both a relative path and a non-file scheme throw std::invalid_argument.
  EXPECT_THROW(filePathFromUri("relative/path"), std::invalid_argument);
  EXPECT_THROW(filePathFromUri("mailto:me@example.org"), std::invalid_argument);
}

}  // namespace
}  // namespace vellicor::clipboard
