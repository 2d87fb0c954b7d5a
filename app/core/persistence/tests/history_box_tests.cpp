/*
 * Tests HistoryBox and the free functions over a history box, using a RecordingBox that keeps its
 * contents in a shared map and logs every put, delete and batched write. The id counter lives
 * under __next_id__, the order under __order__, and entries under their integer ids. Tests seed
 * the map directly, then check either the returned values or the exact logged call sequence. The
 * crash test makes every box call from a chosen index on fail, to show that a re-copy keeps its
 * content readable at each point.
 */
#include "core/logging/logger.h"
#include "core/persistence/history_box.h"
#include "core/persistence/testing/fake_history_engine.h"

#include <gtest/gtest.h>

namespace vellicor::persistence {
namespace {

using quillet::Key;
using quillet::Value;
using records::ClipboardEntry;
using testing::Contents;
using testing::RecordingBox;

// The timestamp is id seconds after the epoch in UTC, so id 2 gives 2000 ms and entries with
// different ids also differ in time.
ClipboardEntry entry(std::int64_t id, const QString& text) {
  ClipboardEntry e;
  e.id = id;
  e.text = text;
  e.timestamp = QDateTime::fromMSecsSinceEpoch(id * 1000, Qt::UTC);
  return e;
}

// box_ and history_ are declared after contents_ and log_ because members initialise in
// declaration order and the box is built from both.
class HistoryBoxTest : public ::testing::Test {
 protected:
  std::shared_ptr<Contents> contents_ = std::make_shared<Contents>();
  QStringList log_;
  std::shared_ptr<RecordingBox> box_ = std::make_shared<RecordingBox>("b", contents_, log_);
  HistoryBox history_{box_};
};

// A fresh counter starts at 1, and each call stores the id it returns. A counter stored as text or
// as a double is ignored, and counting restarts from 1 because there are no entries. After
// setNextId(41) the next call returns 42.
TEST_F(HistoryBoxTest, NextIdCountsFromTheStoredCounter) {
  EXPECT_EQ(history_.nextId(), 1);
  EXPECT_EQ(history_.nextId(), 2);
  EXPECT_EQ(log_, QStringList({"put __next_id__ 1", "put __next_id__ 2"}));
  (*contents_)[Key("__next_id__")] = Value("seven");
  EXPECT_EQ(history_.nextId(), 1);
  (*contents_)[Key("__next_id__")] = Value(2.0);
  EXPECT_EQ(history_.nextId(), 1);
  history_.setNextId(41);
  EXPECT_EQ(history_.nextId(), 42);
}

// A counter behind the stored ids, of another type or out of range never hands out an id in
// use; at the end of the key range ids go on with the free ones from 1.
TEST_F(HistoryBoxTest, NextIdNeverReusesAnIdInUse) {
  // kLast is 2^32 - 1, the largest id these cases accept; the order test shows that 4294967296 is
  // dropped.
  constexpr std::int64_t kLast = 4294967295;
  // In "wrapping past a gap" the counter is kLast - 1 and kLast, 1 and 3 are taken, so the next
  // ids wrap to 1, skip the taken ones and give 2, 4, 5.
  const struct {
    const char* name;
    Value counter;
    std::vector<std::int64_t> order;
    std::vector<std::int64_t> entries;  // integer keys holding entries
    std::vector<std::int64_t> next;     // ids of three calls in a row
  } cases[] = {
      {"counter ahead", Value(10), {3, 2}, {3, 2}, {11, 12, 13}},
      {"counter behind the entries", Value(1), {3, 2, 1}, {3, 2, 1}, {4, 5, 6}},
      {"counter behind the order only", Value(0), {9}, {}, {10, 11, 12}},
      {"an entry outside the order", Value(2), {2}, {2, 40}, {41, 42, 43}},
      {"counter as text", Value("x"), {5}, {5}, {6, 7, 8}},
      {"negative counter", Value(-30), {2}, {2}, {3, 4, 5}},
      {"counter past the range", Value(int64_t{1} << 40), {2}, {2}, {3, 4, 5}},
      {"counter at the end", Value(kLast), {kLast, 1, 2}, {kLast, 1, 2}, {3, 4, 5}},
      {"entry at the end", Value(7), {kLast, 2, 4}, {kLast, 2, 4}, {8, 9, 10}},
      {"wrapped counter", Value(3), {kLast, 4, 1}, {kLast, 4, 1}, {5, 6, 7}},
      {"wrapping past a gap", Value(kLast - 1), {kLast, 1, 3}, {kLast, 1, 3}, {2, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    contents_->clear();
    (*contents_)[Key("__next_id__")] = c.counter;
    (*contents_)[Key("__order__")] = Value::intList(c.order);
    for (std::int64_t id : c.entries) {
      (*contents_)[Key(id)] = Value::make<StoredClipboardEntry>(entry(id, "e"));
    }
    // A new HistoryBox is built after the map is filled, so each case reads its own stored
    // counter.
    HistoryBox history(box_);
    std::vector<std::int64_t> got;
    for (size_t i = 0; i < c.next.size(); ++i) {
      got.push_back(history.nextId());
    }
    EXPECT_EQ(got, c.next);
    // The stored counter must end at the last id handed out.
    EXPECT_EQ((*contents_)[Key("__next_id__")], Value(c.next.back()));
  }
}

// readStoredOrder keeps only integers from 1 to kLast in a list. It drops later duplicates and
// returns an empty list for anything that is not a list, including text and a list of strings.
TEST_F(HistoryBoxTest, StoredOrderForms) {
  const struct {
    const char* name;
    std::optional<Value> order;
    QList<std::int64_t> ids;
  } cases[] = {
      {"missing", std::nullopt, {}},
      {"text", Value("5,3,9"), {}},
      {"integers", Value::intList({5, 3, 9}), {5, 3, 9}},
      {"any values", Value::list({Value(5), Value("x"), Value(2.5), Value(9)}), {5, 9}},
      {"out of key range", Value::intList({0, -3, 4294967296, 4294967295}), {4294967295}},
      {"strings", Value::stringList({"1"}), {}},
      {"duplicates keep their first place", Value::intList({3, 1, 3, 2, 1}), {3, 1, 2}},
      {"duplicates among any values", Value::list({Value(4), Value(4), Value(6)}), {4, 6}},
  };
  for (const auto& c : cases) {
    contents_->clear();
    if (c.order) {
      (*contents_)[Key("__order__")] = *c.order;
    }
    EXPECT_EQ(readStoredOrder(*box_), c.ids) << c.name;
  }
}

// Entries load in __order__ order. Id 3 is missing and id 8 holds plain text; both are skipped
// silently. Id 2 is unreadable and is skipped with one warning that gives its reason. Id 7 is
// stored but not in the order, so it is not loaded.
TEST_F(HistoryBoxTest, LoadFollowsTheOrderAndSkipsWhatIsNotAnEntry) {
  (*contents_)[Key("__order__")] = Value::intList({5, 3, 9, 8, 2});
  (*contents_)[Key(5)] = Value::make<StoredClipboardEntry>(entry(5, "five"));
  (*contents_)[Key(9)] = Value::make<StoredClipboardEntry>(entry(9, "nine"));
  (*contents_)[Key(8)] = Value("not an entry");
  (*contents_)[Key(2)] = Value::make<UnreadableClipboardEntry>("ClipboardEntry.hash: expected x");
  (*contents_)[Key(7)] = Value::make<StoredClipboardEntry>(entry(7, "not in the order"));
  QStringList warnings;
  logging::ScopedRecordListener listener(
      [&](const logging::LogRecord& r) { warnings.append(r.loggerName + ": " + r.message); });
  const QList<ClipboardEntry> loaded = loadHistoryEntries(*box_);
  ASSERT_EQ(loaded.size(), 2);
  EXPECT_EQ(loaded[0].text, QString("five"));
  EXPECT_EQ(loaded[1].text, QString("nine"));
  EXPECT_EQ(warnings, QStringList({"PersistenceService: Skipping history entry 2 that cannot be "
                                   "read: ClipboardEntry.hash: expected x"}));
}

// Each call becomes one batched write: the new entries, then the schema version, then the order
// only when one is given, then the deletions. With clear set, the counter is reset to 0 last.
TEST_F(HistoryBoxTest, WriteSequences) {
  const ClipboardEntry one = entry(1, "one");
  const ClipboardEntry two = entry(2, "two");
  const struct {
    const char* name;
    QList<std::int64_t> deleted;
    std::optional<QList<std::int64_t>> order;
    bool clear;
    QList<ClipboardEntry> entries;
    QStringList calls;
  } cases[] = {
      {"add",
       {},
       QList<std::int64_t>{2, 1},
       false,
       {two},
       {"write: put 2, put __schema_version__ 4, put __order__ [2,1]"}},
      {"add with trim",
       {1},
       QList<std::int64_t>{2},
       false,
       {two},
       {"write: put 2, put __schema_version__ 4, put __order__ [2], delete 1"}},
      {"pin", {}, std::nullopt, false, {one}, {"write: put 1, put __schema_version__ 4"}},
      {"delete last",
       {1},
       QList<std::int64_t>{},
       true,
       {},
       {"write: put __schema_version__ 4, put __order__ [], delete 1, put __next_id__ 0"}},
      {"remove",
       {1, 2},
       QList<std::int64_t>{3},
       false,
       {},
       {"write: put __schema_version__ 4, put __order__ [3], delete 1, delete 2"}},
  };
  for (const auto& c : cases) {
    log_.clear();
    writeHistoryBox(*box_, c.deleted, c.order, c.clear, c.entries);
    EXPECT_EQ(log_, c.calls) << c.name;
  }
}

// A re-copied entry moves to a new id; a crash after any box call (every later call fails)
// must leave its content readable.
TEST(HistoryBoxCrash, MovedEntryIsNeverLost) {
  // From call crashAt on, every box call throws QuilletError, and the try block swallows it like a
  // crash.
  for (int crashAt = 0; crashAt <= 4; ++crashAt) {
    auto contents = std::make_shared<Contents>();
    QStringList log;
    auto box = std::make_shared<RecordingBox>("b", contents, log);
    writeAllEntries(*box, {entry(2, "second"), entry(1, "moved")});
    HistoryBox history(box);
    // The re-copy then gets id 3, above both stored entries.
    history.setNextId(2);

    box->failFrom(crashAt);
    try {
      const std::int64_t id = history.nextId();
      ClipboardEntry moved = entry(1, "moved");
      moved.id = id;
      // Old id 1 goes in the same write as the moved entry and the new order. Whichever call
      // fails, a later load must still find "moved" under one of the two ids.
      writeHistoryBox(*box, {1}, QList<std::int64_t>{id, 2}, false, {moved});
    } catch (const quillet::QuilletError&) {
      // the crash
    }
    QStringList texts;
    for (const ClipboardEntry& e : loadHistoryEntries(*box)) {
      texts.append(*e.text);
    }
    EXPECT_TRUE(texts.contains("moved"))
        << "crash at call " << crashAt << ": " << texts.join(",").toStdString();
    EXPECT_TRUE(texts.contains("second"));
  }
}

// A whole rewrite puts the given entries in order and then deletes stored ids missing from the new
// list. Writing an empty list also resets the counter to 0.
TEST_F(HistoryBoxTest, WriteAllEntriesReplacesTheStoredHistory) {
  writeAllEntries(*box_, {entry(3, "a"), entry(2, "b"), entry(1, "c")});
  log_.clear();
  writeAllEntries(*box_, {entry(7, "x"), entry(2, "b")});
  EXPECT_EQ(log_, QStringList({"write: put 7, put 2, put __schema_version__ 4, put __order__ "
                               "[7,2], delete 3, delete 1"}));
  log_.clear();
  writeAllEntries(*box_, {});
  EXPECT_EQ(log_, QStringList({"write: put __schema_version__ 4, put __order__ [], delete 7, "
                               "delete 2, put __next_id__ 0"}));
}

}  // namespace
}  // namespace vellicor::persistence
