/*
 * Tests the entry_texts functions directly: ages in English by table and in other languages
 * against their own plural texts, the one-line and multi-line previews, extensions, chip labels
 * and file types. It also covers descriptions of files, texts and real images written to a
 * temporary directory. Image descriptions are read with result(), which waits for the thread pool.
 */
#include "i18n/translation_registry.h"
#include "i18n/translation_scope.h"
#include "i18n/translations.h"
#include "ui/history/entry_texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace vellicor::ui {
namespace {

using records::ClipboardEntry;

TEST(EntryTextsTest, AgesCountWholeUnitsInEnglish) {
  i18n::TranslationRegistry registry;
  i18n::TranslationScope scope{registry};
  registry.setLocale(i18n::AppLocale::en);
  const i18n::TimeTexts& texts = scope.translations().time();
  // A fixed UTC now keeps the cases independent of the machine's clock and time zone.
  const QDateTime now(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
  constexpr qint64 kMinute = 60;
  constexpr qint64 kDay = 86400;
  // Worked rows: 10 s is 0 minutes, raised to 1. 1,439 minutes give 23 hours. 29 days give 29 / 7
  // = 4 weeks. 364 days give 364 / 30 = 12 months.
  const struct {
    qint64 secondsAgo;
    const char* text;
  } cases[] = {
      {10, "1 minute"},
      {-3600, "1 minute"},  // a timestamp in the future
      {59 * kMinute, "59 minutes"},
      {60 * kMinute, "1 hour"},
      {24 * 60 * kMinute - kMinute, "23 hours"},
      {6 * kDay, "6 days"},
      {7 * kDay, "1 week"},
      {29 * kDay, "4 weeks"},
      {30 * kDay, "1 month"},
      {364 * kDay, "12 months"},
      {365 * kDay, "1 year"},
      {3 * 365 * kDay, "3 years"},
  };
  for (const auto& c : cases) {
    // A negative secondsAgo puts the timestamp after now.
    EXPECT_EQ(relativeTimeText(now.addSecs(-c.secondsAgo), now, texts), c.text) << c.secondsAgo;
  }
}

TEST(EntryTextsTest, AgesFollowTheLanguagesPluralRules) {
  i18n::TranslationRegistry registry;
  i18n::TranslationScope scope{registry};
  const QDateTime now(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
  for (const i18n::AppLocale locale :
       {i18n::AppLocale::de, i18n::AppLocale::ar, i18n::AppLocale::ru, i18n::AppLocale::ja}) {
    registry.setLocale(locale);
    const i18n::TimeTexts& texts = scope.translations().time();
    // The expected texts come from the same TimeTexts. So the test checks that 1 and 2 days reach
    // the days branch in each language, not the wording itself.
    EXPECT_EQ(relativeTimeText(now.addDays(-2), now, texts), texts.days(2));
    EXPECT_EQ(relativeTimeText(now.addDays(-1), now, texts), texts.days(1));
    EXPECT_FALSE(texts.days(2).contains(u'{')) << texts.days(2).toStdString();
  }
}

// An entry with id 1 and the given text; std::nullopt gives an entry without text.
ClipboardEntry textEntry(std::optional<QString> text) {
  ClipboardEntry entry;
  entry.id = 1;
  entry.text = std::move(text);
  return entry;
}

TEST(EntryTextsTest, PreviewTextIsOneTrimmedLineOfAtMost512CodeUnits) {
  // The newline and tab between a and b become one space, and the outer spaces go with the trim.
  EXPECT_EQ(entryPreviewText(textEntry(QStringLiteral("  a\n\tb  "))), "a b");
  EXPECT_EQ(entryPreviewText(textEntry(QString(600, u'x'))), QString(512, u'x'));
  // Trimmed before the cut: the 512 units are content.
  EXPECT_EQ(entryPreviewText(textEntry(QString(100, u' ') + QString(600, u'y'))),
            QString(512, u'y'));
  EXPECT_EQ(entryPreviewText(textEntry(QStringLiteral(" \n\t "))), "");
  EXPECT_EQ(entryPreviewText(textEntry(std::nullopt)), "-");
  // A cut never leaves half a surrogate pair.
  const QString emoji = QString(511, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80");
  // 511 units plus a two-unit character make 513. The cut at 512 would split the pair, so its
  // first half is dropped too.
  EXPECT_EQ(entryPreviewText(textEntry(emoji)), QString(511, u'x'));
}

TEST(EntryTextsTest, PreviewLinesKeepLineBreaksAndIndentation) {
  // In the address row, the spaces before "\r\n" and the "\r\n" itself form one run, which becomes
  // a single line feed. "old\rmac" shows that a lone "\r" also breaks.
  const struct {
    const char* text;
    const char* preview;
  } cases[] = {
      {"  a\n\tb  ", "a\n\tb"},
      {"Jane Doe\r\n12 Main St  \r\nSpringfield", "Jane Doe\n12 Main St\nSpringfield"},
      {"if (x) {\n    call();\n}", "if (x) {\n    call();\n}"},
      {"one\n\n\n  two", "one\n  two"},  // blank lines go, the indentation stays
      {"a  \t b", "a b"},
      {"old\rmac", "old\nmac"},
      {" \n\t ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entryPreviewLines(textEntry(QString::fromUtf8(c.text))), QString::fromUtf8(c.preview))
        << c.text;
  }
  EXPECT_EQ(entryPreviewLines(textEntry(std::nullopt)), "-");
  // Without white space, the 512-unit cut applies as in the one-line preview.
  EXPECT_EQ(entryPreviewLines(textEntry(QString(600, u'x'))), QString(512, u'x'));
}

TEST(EntryTextsTest, FileExtensionsAndChipLabels) {
  // The extension reads the whole path, but the label reads the file's own name. So "/home/v.1/ab"
  // has extension "1/ab" yet shows "File", and "data.tar.gz" gives only "gz".
  const struct {
    const char* path;
    const char* extension;
    const char* label;
  } cases[] = {
      {"/home/me/report.PDF", "pdf", "PDF"},
      {"/home/me/notes.backup", "backup", "File"},  // longer than 5
      {"/home/me/Makefile", "", "File"},
      {"/home/me/data.tar.gz", "gz", "GZ"},
      {"/home/me.d/Makefile", "d/makefile", "File"},  // the whole path is searched
      {"/home/v.1/ab", "1/ab", "File"},               // the chip reads the file's own name
      {"/home/v.1/ab.md", "md", "MD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fileExtension(QString::fromUtf8(c.path)), c.extension) << c.path;
    EXPECT_EQ(fileExtensionLabel(QString::fromUtf8(c.path), QStringLiteral("File")), c.label)
        << c.path;
  }
  EXPECT_EQ(fileTypeOf(QStringLiteral("/x/photo.JPG")), FileType::image);
  EXPECT_EQ(fileTypeOf(QStringLiteral("/x/clip.mov")), FileType::video);
  EXPECT_EQ(fileTypeOf(QStringLiteral("/x/a.txt")), FileType::text);
  EXPECT_EQ(fileTypeOf(QStringLiteral("/x/a")), FileType::other);
  // This path does not exist, so it is typed by its last component, "notes", which has no
  // extension.
  EXPECT_EQ(fileTypeOf(QStringLiteral("/x/shots.png/notes")), FileType::other);
  // The temporary directory exists, so the answer comes from the file system.
  EXPECT_EQ(fileTypeOf(QDir::tempPath()), FileType::folder);
}

TEST(EntryTextsTest, DescriptionsOfImagesFilesAndTexts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage image(320, 200, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("shot.png"))));
  QFile truncated(dir.filePath(QStringLiteral("broken.png")));
  ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
  // Only a few header bytes are written, so no valid size can be read and the description falls
  // back to the extension.
  truncated.write("\x89PNG\r\n");
  truncated.close();

  const QString described = describeImageFile(dir.filePath(QStringLiteral("shot.png"))).result();
  EXPECT_TRUE(described.startsWith(QStringLiteral("PNG 320x200 ("))) << described.toStdString();
  EXPECT_TRUE(described.endsWith(QStringLiteral(" B)")) ||
              described.endsWith(QStringLiteral("KB)")));
  EXPECT_EQ(describeImageFile(dir.filePath(QStringLiteral("gone.png"))).result(), "PNG");
  EXPECT_EQ(describeImageFile(dir.filePath(QStringLiteral("broken.png"))).result(), "PNG");

  ClipboardEntry removed;
  removed.imageFile = QStringLiteral("gone.png");
  // The stored image is not in the images directory, so only its extension is left.
  EXPECT_EQ(entryDescription(removed, dir.path()).result(), "PNG");

  ClipboardEntry files;
  files.files = {{QStringLiteral("/a/one.txt"), false}, {QStringLiteral("/b/two"), true}};
  EXPECT_EQ(entryDescription(files, dir.path()).result(), "/a/one.txt\n/b/two");

  // A 9000-unit text is cut to kDescriptionTextLength units.
  EXPECT_EQ(entryDescription(textEntry(QString(9000, u'z')), dir.path()).result(),
            QString(kDescriptionTextLength, u'z'));
  EXPECT_EQ(entryDescription(textEntry(std::nullopt), dir.path()).result(), "-");
}

}  // namespace
}  // namespace vellicor::ui
