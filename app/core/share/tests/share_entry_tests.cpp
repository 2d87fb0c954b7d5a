/*
 * Tests shareEntry against the recording platform. Files go over as listed, an image entry goes
 * over as its stored file's path under the images folder, and text goes over as text. An empty
 * entry or a missing anchor asks the platform for nothing. A missing file or a platform failure
 * comes back as the ShareError message.
 */
#include "core/share/share_entry.h"

#include "core/share/testing/recording_share.h"

#include <gtest/gtest.h>

namespace vellicor::share {
namespace {

using records::ClipboardEntry;

const QRectF kAnchor(10, 20, 300, 40);
const QString kImages = QStringLiteral("/data/images");

ClipboardEntry textEntry(const QString& text) {
  ClipboardEntry e;
  e.id = 1;
  e.text = text;
  return e;
}

ClipboardEntry filesEntry(QStringList paths) {
  ClipboardEntry e;
  e.id = 2;
  for (const QString& path : paths) {
    e.files.append({path, false});
  }
  return e;
}

ClipboardEntry imageEntry() {
  ClipboardEntry e;
  e.id = 3;
  e.imageFile = QStringLiteral("Vellicor_2025-03-07_09.05.02.png");
  return e;
}

// Returns the ShareError text the future failed with, or an empty string when it finished without
// failing.
QString errorOf(QFuture<void> future) {
  try {
    future.waitForFinished();
  } catch (const ShareError& error) {
    return QString::fromStdString(error.what());
  }
  return {};
}

TEST(ShareEntry, HandsFilesImagesAndTextToThePlatform) {
  RecordingShare platform;
  // Every path counts as existing, so only the platform decides the outcome.
  const auto exists = [](const QString&) { return true; };
  // The last path holds a space, which must reach the platform unchanged.
  const QStringList five = {"/a/1", "/a/2", "/a/3", "/a/4", "/a/5 with space"};
  EXPECT_EQ(errorOf(shareEntry(filesEntry(five), kAnchor, platform, kImages, exists)), QString());
  EXPECT_EQ(errorOf(shareEntry(imageEntry(), kAnchor, platform, kImages, exists)), QString());
  EXPECT_EQ(
      errorOf(shareEntry(textEntry(QStringLiteral("hello")), kAnchor, platform, kImages, exists)),
      QString());
  ASSERT_EQ(platform.requests.size(), 3);
  EXPECT_EQ(platform.requests[0].files, five);
  EXPECT_EQ(platform.requests[0].anchor, kAnchor);
  // The expected path is the images folder, a slash, and the stored file name.
  EXPECT_EQ(platform.requests[1].files,
            QStringList{kImages + QStringLiteral("/Vellicor_2025-03-07_09.05.02.png")});
  EXPECT_EQ(platform.requests[2].text, QStringLiteral("hello"));
}

TEST(ShareEntry, NothingWithoutAnchorOrContent) {
  RecordingShare platform;
  ClipboardEntry empty;
  empty.id = 4;
  // Neither call reaches the platform: the first entry has no content and the second has no
  // anchor.
  EXPECT_EQ(errorOf(shareEntry(empty, kAnchor, platform, kImages)), QString());
  EXPECT_EQ(errorOf(shareEntry(textEntry(QStringLiteral("x")), std::nullopt, platform, kImages)),
            QString());
  EXPECT_TRUE(platform.requests.isEmpty());
}

TEST(ShareEntry, ARemovedImageFileAndAPlatformFailureAreReported) {
  RecordingShare platform;
  // The image file is reported missing, so the error names its full path and the platform is never
  // asked.
  EXPECT_EQ(errorOf(shareEntry(imageEntry(), kAnchor, platform, kImages,
                               [](const QString&) { return false; })),
            QStringLiteral("File not found: /data/images/Vellicor_2025-03-07_09.05.02.png"));
  EXPECT_TRUE(platform.requests.isEmpty());

  platform.failWith = QStringLiteral("no mail client");
  EXPECT_EQ(errorOf(shareEntry(textEntry(QStringLiteral("x")), kAnchor, platform, kImages)),
            QStringLiteral("no mail client"));
}

}  // namespace
}  // namespace vellicor::share
