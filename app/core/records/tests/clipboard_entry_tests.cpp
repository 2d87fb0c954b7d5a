/*
 * GoogleTest cases pinning ClipboardEntry's behaviour: which kind an entry reports, text heads and
 * caps, search text, the stored image path check, notification texts, map round trips and
 * rejection messages, equality and hashing, and copyWith. The fixtures are a UTC timestamp at a
 * given minute, a minimal text entry with id 1, and an entry with text, html, image, files, hash,
 * app name and favourite all set.
 */
#include "core/records/clipboard_entry.h"
#include "core/records/record_error.h"

#include <QFuture>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace vellicor::records {
namespace {

QDateTime at(int minute) {
  return QDateTime(QDate(2026, 12, 1), QTime(10, minute), QTimeZone::utc());
}

ClipboardEntry textEntry(QString text) {
  ClipboardEntry e;
  e.id = 1;
  e.text = std::move(text);
  e.timestamp = at(0);
  return e;
}

ClipboardEntry fullEntry() {
  ClipboardEntry e;
  e.id = 42;
  e.text = QStringLiteral("hello");
  e.html = QStringLiteral("<b>hello</b>");
  e.imageFile = QStringLiteral("img.png");
  e.files = {{QStringLiteral("/tmp/a.txt"), false}, {QStringLiteral("/tmp/dir"), true}};
  e.hash = -1234567890123LL;
  e.appName = QStringLiteral("Editor");
  e.isFavorite = true;
  e.timestamp = at(5);
  return e;
}

TEST(ClipboardEntry, TypeAndTextGetters) {
  ClipboardEntry files = textEntry("t");
  files.files = {{"/a", false}};
  ClipboardEntry image = textEntry("t");
  image.imageFile = "x.png";
  ClipboardEntry empty = textEntry("");
  empty.text.reset();

  // Each row names an entry, its expected kind, whether it counts as plain text and its display
  // text; it shows files and image each winning over text, and "-" shown when there is no text at
  // all.
  const struct {
    const char* name;
    ClipboardEntry entry;
    ClipboardEntryType type;
    bool plain;
    const char* display;
  } cases[] = {
      {"files beat text", files, ClipboardEntryType::files, false, "t"},
      {"image beats text", image, ClipboardEntryType::image, false, "t"},
      {"plain text", textEntry("t"), ClipboardEntryType::text, true, "t"},
      {"nothing at all", empty, ClipboardEntryType::text, false, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.entry.entryType(), c.type);
    EXPECT_EQ(c.entry.entryTypeIndex(), static_cast<int>(c.type));
    EXPECT_EQ(c.entry.isPlainText(), c.plain);
    EXPECT_EQ(c.entry.displayText(), QString::fromUtf8(c.display));
  }
  // textHead gives none both with no text and for an image entry, even though the image entry
  // still holds text.
  EXPECT_FALSE(empty.textHead(10).has_value());
  EXPECT_FALSE(image.textHead(10).has_value());
  EXPECT_EQ(toString(ClipboardEntryType::files), "ClipboardEntryType.files");
  EXPECT_EQ(toString(FileType::pdf), "FileType.pdf");
}

TEST(ClipboardEntry, TextHeadAndCapBoundaries) {
  const QString t4096(4096, QLatin1Char('a'));
  const QString t4097 = t4096 + QLatin1Char('b');
  // A text of exactly 4096 units comes back whole; one unit more is cut to the first 4096, and
  // searchText applies the same cut.
  EXPECT_EQ(textEntry(t4096).textHead(4096), t4096);
  EXPECT_EQ(textEntry(t4097).textHead(4096), t4096);
  EXPECT_EQ(textEntry(t4097).searchText(), t4096);

  // Counted in UTF-16 code units: one emoji is two.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  EXPECT_EQ(emoji.size(), 2);
  // A head of 2 keeps the two-unit character and drops the "x".
  EXPECT_EQ(textEntry(emoji + "x").textHead(2), emoji);

  // isTextCapped is true at exactly kMaxEntryTextLength units, false one below, and false for an
  // image entry whatever its text.
  EXPECT_TRUE(textEntry(QString(kMaxEntryTextLength, 'x')).isTextCapped());
  EXPECT_FALSE(textEntry(QString(kMaxEntryTextLength - 1, 'x')).isTextCapped());
  ClipboardEntry cappedImage = textEntry(QString(kMaxEntryTextLength, 'x'));
  cappedImage.imageFile = "i.png";
  EXPECT_FALSE(cappedImage.isTextCapped());
}

TEST(ClipboardEntry, SearchTextAndFilePaths) {
  ClipboardEntry files = textEntry("ignored");
  files.files = {{"C:\\Users\\me\\Report.PDF", false}, {"/home/me/Data/", true}};
  // For files, the search text is each path's last name, lowercased and joined by "\n", with a
  // trailing slash ignored; the entry's own text is not searched.
  EXPECT_EQ(files.searchText(), "report.pdf\ndata");
  EXPECT_EQ(files.filePaths(), QStringList({"C:\\Users\\me\\Report.PDF", "/home/me/Data/"}));

  ClipboardEntry image = textEntry("Caption");
  image.imageFile = "x.png";
  // An image entry searches nothing, even with a caption in text.
  EXPECT_EQ(image.searchText(), "");
  EXPECT_EQ(textEntry("MiXeD Case").searchText(), "mixed case");
  ClipboardEntry none = textEntry("");
  none.text.reset();
  EXPECT_EQ(none.searchText(), "");
}

TEST(ClipboardEntry, StoredImagePathStaysInsideTheImagesFolder) {
  ClipboardEntry e = textEntry("t");
  EXPECT_FALSE(e.storedImagePath("/data/images").has_value());
  e.imageFile = "20261201_100000_1.png";
  EXPECT_EQ(e.storedImagePath("/data/images"), "/data/images/20261201_100000_1.png");
  // Each name that could leave the folder or is not a plain file name (a parent step, an absolute
  // path, a backslash, "..", "." or empty) yields none.
  for (const char* bad : {"../secret", "/etc/passwd", "a\\b.png", "..", ".", ""}) {
    e.imageFile = QString::fromUtf8(bad);
    EXPECT_FALSE(e.storedImagePath("/data/images").has_value()) << bad;
  }
}

TEST(ClipboardEntry, NotificationTextByKind) {
  // The callbacks tag their output to show which path notificationText took: files give their last
  // names joined by "\n", text goes to the preview callback, and an image goes to the image
  // callback with folder and file joined by "/".
  ClipboardEntry::NotificationTexts texts{
      [](const ClipboardEntry& e) { return "preview:" + e.displayText(); },
      [](const QString& path) { return QtFuture::makeReadyFuture("image:" + path); }};
  ClipboardEntry files = textEntry("t");
  files.files = {{"/a/one.txt", false}, {"/b/two", true}};
  EXPECT_EQ(files.notificationText("/img", texts).result(), "one.txt\ntwo");
  EXPECT_EQ(textEntry("hi").notificationText("/img", texts).result(), "preview:hi");
  ClipboardEntry image = textEntry("t");
  image.imageFile = "p.png";
  EXPECT_EQ(image.notificationText("/img", texts).result(), "image:/img/p.png");
}

TEST(ClipboardEntry, MapRoundTripAndDefaults) {
  const ClipboardEntry e = fullEntry();
  const QVariantMap map = e.toMap();
  QStringList keys = ClipboardEntry::fieldNames();
  keys.sort();
  // QVariantMap keys come back sorted, so fieldNames is sorted before comparing.
  EXPECT_EQ(map.keys(), keys);
  EXPECT_EQ(ClipboardEntry::fromMap(map), e);

  ClipboardEntry sparse = textEntry("x");
  EXPECT_EQ(ClipboardEntry::fromMap(sparse.toMap()), sparse);
  EXPECT_TRUE(sparse.toMap().value("html").isNull());

  // Only id and timestamp are required; every other field falls back to none, empty, 0, "" or
  // false.
  const QVariantMap minimal = {{"id", 7}, {"timestamp", at(1)}};
  const ClipboardEntry m = ClipboardEntry::fromMap(minimal);
  EXPECT_EQ(m.id, 7);
  EXPECT_FALSE(m.text);
  EXPECT_TRUE(m.files.isEmpty());
  EXPECT_EQ(m.hash, 0);
  EXPECT_EQ(m.appName, "");
  EXPECT_FALSE(m.isFavorite);

  // A local timestamp comes back as the same instant in UTC.
  QVariantMap local = minimal;
  local["timestamp"] = at(1).toLocalTime();
  EXPECT_EQ(ClipboardEntry::fromMap(local).timestamp.timeSpec(), Qt::UTC);
  // Integers decoded from JSON arrive as doubles.
  local["id"] = 9.0;
  EXPECT_EQ(ClipboardEntry::fromMap(local).id, 9);
}

TEST(ClipboardEntry, FromMapRejectsBadInput) {
  // Each row replaces one key of a valid map and expects the exact RecordError message; a bad item
  // inside files reports under ClipboardEntryFile, not ClipboardEntry.
  const QVariantMap good = fullEntry().toMap();
  const struct {
    const char* key;
    QVariant value;
    const char* message;
  } cases[] = {
      {"id", QVariant(), "ClipboardEntry.id: missing"},
      {"id", "7", "ClipboardEntry.id: expected an integer"},
      {"id", 1.5, "ClipboardEntry.id: expected an integer"},
      {"timestamp", QVariant(), "ClipboardEntry.timestamp: missing"},
      {"timestamp", "2026-12-01", "ClipboardEntry.timestamp: expected a date and time"},
      {"text", 5, "ClipboardEntry.text: expected a text"},
      {"files", "x", "ClipboardEntry.files: expected a list"},
      {"files", QVariantList{5},
       "ClipboardEntry.files: expected a list of ClipboardEntryFile maps"},
      {"files", QVariantList{QVariantMap{{"path", "/a"}}},
       "ClipboardEntryFile.isDirectory: missing"},
      {"isFavorite", 1, "ClipboardEntry.isFavorite: expected a boolean"},
  };
  for (const auto& c : cases) {
    QVariantMap bad = good;
    bad[c.key] = c.value;
    try {
      ClipboardEntry::fromMap(bad);
      ADD_FAILURE() << c.key << " accepted";
    } catch (const RecordError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(ClipboardEntry, EqualityHashAndStringForm) {
  const ClipboardEntry a = fullEntry();
  ClipboardEntry b = fullEntry();
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  b.files[1].isDirectory = false;
  EXPECT_NE(a, b);
  ClipboardEntry c = fullEntry();
  // Equality and qHash compare the instant, so the local-time copy matches a and the set keeps two
  // members.
  c.timestamp = c.timestamp.toLocalTime();  // same instant
  EXPECT_EQ(a, c);
  EXPECT_EQ(qHash(a), qHash(c));
  const QSet<ClipboardEntry> set = {a, b, c};
  EXPECT_EQ(set.size(), 2);

  EXPECT_EQ(a.toString(), "ClipboardEntry(id: 42)");
  EXPECT_EQ(a.files[1].toString(), "ClipboardEntryFile(path: /tmp/dir, isDirectory: true)");
}

TEST(ClipboardEntry, CopyWithClearsOnlyClearableFields) {
  const ClipboardEntry e = fullEntry();
  EXPECT_EQ(e.copyWith({}), e);

  // html is clearable and drops to none, while appName is not, so nullopt leaves "Editor".
  const ClipboardEntry cleared = e.copyWith({.html = std::nullopt, .appName = std::nullopt});
  EXPECT_FALSE(cleared.html.has_value());
  EXPECT_EQ(cleared.appName, "Editor");
  EXPECT_EQ(cleared.text, e.text);

  const ClipboardEntry moved = e.copyWith({.id = 50, .html = "<i>new</i>", .timestamp = at(30)});
  EXPECT_EQ(moved.id, 50);
  EXPECT_EQ(moved.html, "<i>new</i>");
  EXPECT_EQ(moved.timestamp, at(30));
  EXPECT_EQ(moved.imageFile, e.imageFile);
  EXPECT_EQ(moved.files, e.files);
  EXPECT_TRUE(moved.isFavorite);

  const ClipboardEntry unpinned =
      e.copyWith({.text = std::nullopt, .imageFile = std::nullopt, .isFavorite = false});
  EXPECT_FALSE(unpinned.text || unpinned.imageFile || unpinned.isFavorite);
}

}  // namespace
}  // namespace vellicor::records
