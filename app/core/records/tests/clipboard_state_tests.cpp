/*
 * GoogleTest cases for ClipboardState and the image format helpers: the text form, each format's
 * extension and name, the priority inside contentHash, emptiness and copyWith, and the map round
 * trip with its errors. xxh3 repeats the helper in clipboard_state.cpp, so expected hashes are
 * computed the same way.
 */
#include "core/records/clipboard_state.h"
#include "core/records/record_error.h"

#include <gtest/gtest.h>

#include <xxhash.h>

namespace vellicor::records {
namespace {

std::int64_t xxh3(const QByteArray& b) {
  return static_cast<std::int64_t>(XXH3_64bits(b.constData(), b.size()));
}

TEST(ClipboardState, StringForm) {
  EXPECT_EQ(ClipboardState{}.toString(),
            "ClipboardState(text: null, html: null, image: null, imageFormat: null, files: [])");

  ClipboardState s;
  // A 100-unit text shows as 36 'a's and 28 'b's, its 64-unit head. 2000 units of html print as "2
  // KB" and 1572864 bytes as "1.5 MB". historyId is set but never printed.
  s.text = QString(36, 'a') + QString(64, 'b');
  s.html = QString(2000, 'h');
  s.image = QByteArray(1572864, '\0');
  s.imageFormat = ClipboardImageFormat::jpeg;
  s.files = {"/a", "/b c"};
  s.historyId = 9;
  EXPECT_EQ(s.toString(), "ClipboardState(text: " + QString(36, 'a') + QString(28, 'b') +
                              ", html: 2 KB, image: 1.5 MB, imageFormat: jpg, files: [/a, /b c])");
}

TEST(ClipboardState, ImageExtensionsAndNames) {
  const struct {
    ClipboardImageFormat format;
    const char* extension;
    const char* name;
  } cases[] = {
      {ClipboardImageFormat::tiff, "tiff", "tiff"}, {ClipboardImageFormat::jpeg, "jpg", "jpeg"},
      {ClipboardImageFormat::webp, "webp", "webp"}, {ClipboardImageFormat::gif, "gif", "gif"},
      {ClipboardImageFormat::heic, "heic", "heic"}, {ClipboardImageFormat::heif, "heif", "heif"},
      {ClipboardImageFormat::bmp, "bmp", "bmp"},    {ClipboardImageFormat::png, "png", "png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(imageExtension(c.format), c.extension);
    EXPECT_EQ(imageFormatName(c.format), c.name);
    EXPECT_EQ(imageFormatFromName(c.name), c.format);
  }
  // "jpg" is an extension, not a name, so it does not parse.
  EXPECT_FALSE(imageFormatFromName("jpg").has_value());
}

TEST(ClipboardState, ContentHashPrefersFilesThenImageThenText) {
  ClipboardState s;
  // Each step adds a higher-priority field: the empty snapshot hashes empty bytes, html changes
  // nothing, image replaces text, and files joined by "\n" replace the image.
  EXPECT_EQ(s.contentHash(), xxh3(QByteArray()));
  s.text = QString::fromUtf8("h\xC3\xA9llo");
  s.html = "<b>x</b>";
  EXPECT_EQ(s.contentHash(), xxh3(QByteArray("h\xC3\xA9llo")));
  ClipboardState noHtml = s.copyWith({.html = std::nullopt});
  EXPECT_EQ(noHtml.contentHash(), s.contentHash());
  s.image = QByteArray("\x89PNG", 4);
  EXPECT_EQ(s.contentHash(), xxh3(QByteArray("\x89PNG", 4)));
  s.files = {"/a", "/b"};
  EXPECT_EQ(s.contentHash(), xxh3("/a\n/b"));
}

TEST(ClipboardState, EmptinessAndCopyWith) {
  EXPECT_TRUE(ClipboardState{}.isClipboardEmpty());
  const ClipboardState withId = ClipboardState{}.copyWith({.historyId = 4});
  // A historyId alone leaves the clipboard empty, while a present but empty image makes it
  // non-empty.
  EXPECT_TRUE(withId.isClipboardEmpty());
  EXPECT_EQ(withId.historyId, 4);
  EXPECT_FALSE(withId.copyWith({.historyId = std::nullopt}).historyId.has_value());
  EXPECT_FALSE(ClipboardState{}.copyWith({.files = QStringList{"/x"}}).isClipboardEmpty());
  ClipboardState s;
  s.files = {"/x"};
  EXPECT_EQ(s.copyWith({.files = std::nullopt}).files, QStringList{"/x"});
  EXPECT_FALSE(ClipboardState{}.copyWith({.image = QByteArray()}).isClipboardEmpty());
}

TEST(ClipboardState, MapRoundTripEqualityAndHash) {
  ClipboardState s;
  s.text = "t";
  s.image = QByteArray("\x00\x01", 2);
  s.imageFormat = ClipboardImageFormat::bmp;
  s.files = {"/a"};
  s.historyId = 3;
  EXPECT_EQ(ClipboardState::fromMap(s.toMap()), s);
  // An empty map reads back as the default snapshot.
  EXPECT_EQ(ClipboardState::fromMap({}), ClipboardState{});
  EXPECT_EQ(s.toMap().value("imageFormat"), "bmp");

  ClipboardState t = s;
  EXPECT_EQ(qHash(s), qHash(t));
  t.historyId.reset();
  EXPECT_NE(s, t);
  // Each throw comes from a different check: an unknown format name, a non-text file item, and
  // text where bytes are expected.
  EXPECT_THROW(ClipboardState::fromMap({{"imageFormat", "jpg"}}), RecordError);
  EXPECT_THROW(ClipboardState::fromMap({{"files", QVariantList{1}}}), RecordError);
  EXPECT_THROW(ClipboardState::fromMap({{"image", "text"}}), RecordError);
}

}  // namespace
}  // namespace vellicor::records
