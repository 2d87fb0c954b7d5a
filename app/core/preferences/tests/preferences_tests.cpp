/*
 * Exercises the JSON store against real files in a per-test temporary folder: round trips of each
 * value type, refusal of unreadable files, per-key tolerance of values that do not decode,
 * newer-format files and failed writes, plus fault injection in the in-memory store. Most JSON
 * tests reopen the file to check what reached disk, not only what memory holds.
 */
#include "core/preferences/json_preference_store.h"
#include "core/preferences/testing/memory_preference_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <cmath>
#include <iterator>
#include <limits>

namespace vellicor::preferences {
namespace {

// Each test gets a fresh QTemporaryDir, so the store file starts missing and goes away with the
// folder.
class JsonPreferenceStoreTest : public ::testing::Test {
 protected:
  QString path() const { return dir_.filePath(JsonPreferenceStore::kFileName); }
  void writeFile(const QByteArray& bytes) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir dir_;
};

// Opening alone must not put anything on disk.
TEST_F(JsonPreferenceStoreTest, MissingFileIsEmptyAndCreatesNothing) {
  auto store = JsonPreferenceStore::open(path());
  EXPECT_TRUE(store->keys().isEmpty());
  EXPECT_FALSE(store->containsKey("locale"));
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(JsonPreferenceStoreTest, TypedValuesSurviveReopen) {
  {
    // The inner scope destroys the first store before reopening, so the second store sees only
    // what reached the file.
    auto store = JsonPreferenceStore::open(path());
    store->setString("theme_mode", "dark");
    store->setString("empty", "");
    store->setInt("max", std::numeric_limits<qint64>::max());
    store->setInt("min", std::numeric_limits<qint64>::min());
    // 4284513675 is above the 32-bit signed range, which checks that integers keep all 64 bits.
    store->setInt("primary_color", 4284513675);
    store->setDouble("window_width", 400.0);
    store->setDouble("fraction", 0.1);
    store->setBool("autostart", false);
  }
  auto store = JsonPreferenceStore::open(path());
  EXPECT_EQ(store->keys(), QStringList({"autostart", "empty", "fraction", "max", "min",
                                        "primary_color", "theme_mode", "window_width"}));
  EXPECT_EQ(store->getString("theme_mode"), QString("dark"));
  EXPECT_EQ(store->getString("empty"), QString(""));
  EXPECT_EQ(store->getInt("max"), std::numeric_limits<qint64>::max());
  EXPECT_EQ(store->getInt("min"), std::numeric_limits<qint64>::min());
  EXPECT_EQ(store->getInt("primary_color"), 4284513675);
  // A whole double stays a double: the file keeps the type, not only the number.
  EXPECT_EQ(store->getDouble("window_width"), 400.0);
  EXPECT_EQ(store->getInt("window_width"), std::nullopt);
  EXPECT_EQ(store->getDouble("fraction"), 0.1);
  EXPECT_EQ(store->getBool("autostart"), false);
}

TEST_F(JsonPreferenceStoreTest, ReadOfAnotherTypeIsAbsent) {
  auto store = JsonPreferenceStore::open(path());
  store->setString("history_depth", "200");
  // A string of digits is not converted: the typed getters answer none, while containsKey still
  // finds the key.
  EXPECT_EQ(store->getInt("history_depth"), std::nullopt);
  EXPECT_EQ(store->getBool("history_depth"), std::nullopt);
  EXPECT_TRUE(store->containsKey("history_depth"));
}

TEST_F(JsonPreferenceStoreTest, RemoveAndOverwrite) {
  auto store = JsonPreferenceStore::open(path());
  store->setInt("a", 1);
  store->setBool("a", true);
  store->setString("b", "x");
  store->remove("b");
  // Removing a key that was never stored must not throw, and overwriting a with another type keeps
  // only the last value.
  store->remove("never-there");
  auto reopened = JsonPreferenceStore::open(path());
  EXPECT_EQ(reopened->keys(), QStringList({"a"}));
  EXPECT_EQ(reopened->getBool("a"), true);
}

TEST_F(JsonPreferenceStoreTest, WriteLeavesNoTemporaryFiles) {
  auto store = JsonPreferenceStore::open(path());
  for (int i = 0; i < 5; ++i) {
    store->setInt("n", i);
  }
  // QDir::Hidden is included so that a leftover dot-named temporary file would also show up.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({JsonPreferenceStore::kFileName}));
}

TEST_F(JsonPreferenceStoreTest, FilesThatCannotBeParsedAtAllFailToOpen) {
  // Each case fails for the whole file, not per value: empty input, a non-object root, a truncated
  // document, a missing values object and values given as an array.
  const QByteArray cases[] = {
      "",
      "not json",
      "[1, 2]",
      R"({"format": 1, "values": [)",  // truncated
      R"({"format": 1})",
      R"({"format": 1, "values": []})",
      "\xff\xfe{\x00",
  };
  for (const QByteArray& bytes : cases) {
    writeFile(bytes);
    EXPECT_THROW(JsonPreferenceStore::open(path()), PreferenceError) << bytes.toStdString();
  }
}

// One value that does not decode is absent for its key alone; the rest of the file is read,
// and the value is written back as it was until its key is set.
TEST_F(JsonPreferenceStoreTest, AValueThatDoesNotDecodeIsAbsentForItsKeyOnly) {
  // Each key's value is one the decoder cannot map to a single typed value; the keys only label
  // the cases.
  const std::pair<const char*, const char*> bad[] = {
      {"five", R"(5)"},
      {"empty", R"({})"},
      {"two members", R"({"int": 1, "bool": true})"},
      {"unknown tag", R"({"colour": 1})"},
      {"fraction", R"({"int": 1.5})"},
      {"huge", R"({"int": 1e300})"},
      {"int as text", R"({"int": "200"})"},
      {"bool as number", R"({"bool": 1})"},
      {"null text", R"({"text": null})"},
      {"NaN text", R"({"double": "NaN"})"},
  };
  QByteArray values = R"("history_encryption": {"bool": false}, "history_depth": {"int": 50})";
  for (const auto& [key, json] : bad) {
    values += QByteArray(", \"") + key + "\": " + json;
  }
  writeFile(R"({"format": 1, "values": {)" + values + "}}");
  auto store = JsonPreferenceStore::open(path());
  EXPECT_EQ(store->getBool("history_encryption"), false);
  EXPECT_EQ(store->getInt("history_depth"), 50);
  EXPECT_EQ(store->keys(), QStringList({"history_depth", "history_encryption"}));
  ASSERT_EQ(store->openWarnings().size(), static_cast<qsizetype>(std::size(bad)));
  EXPECT_TRUE(store->openWarnings().join("\n").contains("\"int as text\" cannot be read"));

  store->setInt("history_depth", 60);
  store->setBool("fraction", true);  // replaces the value that could not be read
  auto reopened = JsonPreferenceStore::open(path());
  EXPECT_EQ(reopened->getInt("history_depth"), 60);
  EXPECT_EQ(reopened->getBool("fraction"), true);
  // Replacing fraction removed one unreadable member, so the reopened store warns about nine, and
  // those nine are still carried in the file.
  EXPECT_EQ(reopened->openWarnings().size(), static_cast<qsizetype>(std::size(bad)) - 1);
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains(R"("200")"));  // kept for a version that can read it
}

TEST_F(JsonPreferenceStoreTest, AFileOfANewerFormatIsReadButNeverOverwritten) {
  const QByteArray newer =
      R"({"format": 2, "values": {"history_encryption": {"bool": false}, "x": {"new": 1}}})";
  writeFile(newer);
  auto store = JsonPreferenceStore::open(path());
  EXPECT_EQ(store->getBool("history_encryption"), false);
  EXPECT_FALSE(store->openWarnings().isEmpty());
  store->setInt("version", 1);
  EXPECT_EQ(store->getInt("version"), 1);  // for this run
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The bytes must be unchanged, showing that the setInt of version stayed in memory.
  EXPECT_EQ(file.readAll(), newer);
}

#ifdef Q_OS_UNIX
TEST_F(JsonPreferenceStoreTest, WhatIsNoRegularFileIsRefusedAtOnce) {
  // A FIFO must be refused up front; opening it for reading with no writer would block the test.
  ASSERT_EQ(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
  EXPECT_THROW(JsonPreferenceStore::open(path()), PreferenceError);  // no hang on the FIFO
  QFile::remove(path());
  // A link to /dev/zero must be refused as well, since read as a stream it never ends.
  ASSERT_TRUE(QFile::link("/dev/zero", path()));
  EXPECT_THROW(JsonPreferenceStore::open(path()), PreferenceError);
  QFile::remove(path());
  // 5 << 20 is 5,242,880 bytes, a file meant to be too large to open.
  writeFile(QByteArray(5 << 20, ' '));
  EXPECT_THROW(JsonPreferenceStore::open(path()), PreferenceError);
}
#endif

TEST_F(JsonPreferenceStoreTest, FailedWriteChangesNothing) {
  // A plain file named blocker stands where the store's folder would be created, so every write
  // here must fail.
  QFile blocker(dir_.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The store's folder cannot be made: a file of that name is in the way.
  auto store = JsonPreferenceStore::open(dir_.filePath("blocker/preferences.json"));
  try {
    store->setInt("version", 1);
    FAIL() << "the write should fail";
  } catch (const PreferenceError& e) {
    EXPECT_TRUE(e.message().startsWith("Cannot write preferences to ")) << e.what();
  }
  // The failed setInt leaves no trace in memory either, because commit updates state only after
  // the file write.
  EXPECT_FALSE(store->containsKey("version"));
  EXPECT_THROW(store->setDouble("w", std::nan("")), PreferenceError);
  EXPECT_THROW(store->setDouble("w", INFINITY), PreferenceError);
}

TEST_F(JsonPreferenceStoreTest, FileCannotBeRead) {
  // A folder with the file's name is not a missing file, so open throws instead of returning an
  // empty store.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(JsonPreferenceStore::kFileName));
  EXPECT_THROW(JsonPreferenceStore::open(path()), PreferenceError);
}

// The value stays true through both failed writes, and writes() logs only the two calls that
// succeeded.
TEST(MemoryPreferenceStore, FaultInjectionKeepsValues) {
  MemoryPreferenceStore store;
  store.setBool("a", true);
  store.failWrites(QString("disk full"));
  EXPECT_THROW(store.setBool("a", false), PreferenceError);
  EXPECT_THROW(store.remove("a"), PreferenceError);
  EXPECT_EQ(store.getBool("a"), true);
  store.failWrites(std::nullopt);
  store.remove("a");
  EXPECT_EQ(store.writes(), QStringList({"set a", "remove a"}));
}

}  // namespace
}  // namespace vellicor::preferences
