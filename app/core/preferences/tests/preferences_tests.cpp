#include "core/preferences/json_preference_store.h"
#include "core/preferences/testing/memory_preference_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace vellicor::preferences {
namespace {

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

TEST_F(JsonPreferenceStoreTest, MissingFileIsEmptyAndCreatesNothing) {
  auto store = JsonPreferenceStore::open(path());
  EXPECT_TRUE(store->keys().isEmpty());
  EXPECT_FALSE(store->containsKey("locale"));
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(JsonPreferenceStoreTest, TypedValuesSurviveReopen) {
  {
    auto store = JsonPreferenceStore::open(path());
    store->setString("theme_mode", "dark");
    store->setString("empty", "");
    store->setInt("max", std::numeric_limits<qint64>::max());
    store->setInt("min", std::numeric_limits<qint64>::min());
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
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({JsonPreferenceStore::kFileName}));
}

TEST_F(JsonPreferenceStoreTest, MalformedFilesFailToOpen) {
  const QByteArray cases[] = {
      "",
      "not json",
      "[1, 2]",
      R"({"values": {}})",
      R"({"format": 2, "values": {}})",
      R"({"format": 1, "values": []})",
      R"({"format": 1, "values": {"a": 5}})",
      R"({"format": 1, "values": {"a": {}}})",
      R"({"format": 1, "values": {"a": {"int": 1, "bool": true}}})",
      R"({"format": 1, "values": {"a": {"colour": 1}}})",
      R"({"format": 1, "values": {"a": {"int": 1.5}}})",
      R"({"format": 1, "values": {"a": {"int": 1e30}}})",
      R"({"format": 1, "values": {"a": {"int": "1"}}})",
      R"({"format": 1, "values": {"a": {"bool": 1}}})",
      R"({"format": 1, "values": {"a": {"text": null}}})",
      "\xff\xfe{\x00",
  };
  for (const QByteArray& bytes : cases) {
    writeFile(bytes);
    EXPECT_THROW(JsonPreferenceStore::open(path()), PreferenceError) << bytes.toStdString();
  }
}

TEST_F(JsonPreferenceStoreTest, FailedWriteChangesNothing) {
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
  EXPECT_FALSE(store->containsKey("version"));
  EXPECT_THROW(store->setDouble("w", std::nan("")), PreferenceError);
  EXPECT_THROW(store->setDouble("w", INFINITY), PreferenceError);
}

TEST_F(JsonPreferenceStoreTest, FileCannotBeRead) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir(JsonPreferenceStore::kFileName));
  EXPECT_THROW(JsonPreferenceStore::open(path()), PreferenceError);
}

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
