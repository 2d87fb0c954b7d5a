// The order kept as "__order__" plus a small delta: what this build and an older one read.
#include "core/persistence/history_box.h"
#include "core/persistence/history_repair.h"
#include "core/persistence/order_record.h"
#include "core/persistence/testing/fake_history_engine.h"

#include <gtest/gtest.h>

namespace vellicor::persistence {
namespace {

using quillet::Key;
using quillet::Value;
using records::ClipboardEntry;
using testing::Contents;
using testing::RecordingBox;

ClipboardEntry entry(std::int64_t id) {
  ClipboardEntry e;
  e.id = id;
  e.text = QString("text %1").arg(id);
  e.hash = id;
  e.timestamp = QDateTime::fromMSecsSinceEpoch(1700000000000 + id * 1000, Qt::UTC);
  return e;
}

// A history driven like the reducers drive it: copies on top (trimmed to a depth), re-copies,
// pins that stay where they are and deletions.
class OrderRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 60; ++i) {
      copy();
    }
  }

  void copy(qsizetype depth = 1000) {
    const ClipboardEntry e = entry(++lastId_);
    history_.prepend(e);
    QList<std::int64_t> dropped;
    while (history_.size() > depth) {
      dropped.append(history_.takeLast().id);
    }
    writeHistoryBox(*box_, dropped, records::entryIdsOf(history_), false, {e});
  }
  void reCopy(qsizetype position) {
    const std::int64_t old = history_.takeAt(position).id;
    const ClipboardEntry e = entry(++lastId_);
    history_.prepend(e);
    writeHistoryBox(*box_, {old}, records::entryIdsOf(history_), false, {e});
  }
  void remove(qsizetype position) {
    const std::int64_t old = history_.takeAt(position).id;
    writeHistoryBox(*box_, {old}, records::entryIdsOf(history_), history_.isEmpty(), {});
  }
  QList<std::int64_t> base() const { return *orderIdsOf(contents_->at(Key(boxkeys::order))); }
  bool hasDelta() const { return contents_->contains(Key(orderrecord::deltaKey)); }

  std::shared_ptr<Contents> contents_ = std::make_shared<Contents>();
  QStringList log_;
  std::shared_ptr<RecordingBox> box_ = std::make_shared<RecordingBox>("b", contents_, log_);
  QList<ClipboardEntry> history_;
  std::int64_t lastId_ = 0;
};

TEST_F(OrderRecordTest, SmallChangesWriteTheDeltaAndReadBackTheWholeOrder) {
  const QList<std::int64_t> before = base();
  log_.clear();
  copy();
  reCopy(5);
  remove(20);
  remove(history_.size() - 1);
  EXPECT_EQ(base(), before);  // the whole list was not written again
  ASSERT_TRUE(hasDelta());
  EXPECT_LT(contents_->at(Key(orderrecord::deltaKey)).asBytes().size(), 40u);
  for (const QString& call : log_) {
    EXPECT_FALSE(call.contains("put __order__ ")) << call.toStdString();
  }
  EXPECT_EQ(readStoredOrder(*box_), records::entryIdsOf(history_));
  EXPECT_EQ(loadHistoryEntries(*box_), history_);
  EXPECT_FALSE(planOrderRepair(*box_).needed());
}

// A build that does not know the delta reads "__order__" alone: its repair puts the entries
// copied since back on top, newest first, which gives the same history.
TEST_F(OrderRecordTest, ABuildThatIgnoresTheDeltaRebuildsTheSameOrder) {
  for (int i = 0; i < 5; ++i) {
    copy(62);
  }
  reCopy(3);
  remove(10);
  ASSERT_TRUE(hasDelta());
  auto older = std::make_shared<Contents>(*contents_);
  older->erase(Key(orderrecord::deltaKey));
  QStringList olderLog;
  RecordingBox olderBox("b", older, olderLog);
  const OrderRepair plan = planOrderRepair(olderBox);
  EXPECT_TRUE(plan.needed());
  EXPECT_EQ(plan.order, records::entryIdsOf(history_));
  EXPECT_TRUE(plan.duplicates.isEmpty());
}

// The delta names the list it was made on; any other "__order__" (one an older build wrote,
// or a damaged delta) makes it count as absent.
TEST_F(OrderRecordTest, ADeltaOnAnotherBaseOrDamagedIsIgnored) {
  copy();
  copy();
  ASSERT_TRUE(hasDelta());
  const Value delta = contents_->at(Key(orderrecord::deltaKey));
  const QList<std::int64_t> stale = base();
  QList<std::int64_t> swapped = stale;
  std::swap(swapped[0], swapped[1]);
  const auto list = [](const QList<std::int64_t>& ids) {
    return Value::intList({ids.begin(), ids.end()});
  };
  const quillet::Bytes& bytes = delta.asBytes();
  const struct {
    const char* name;
    Value order;
    Value delta;
    QList<std::int64_t> expected;
  } cases[] = {
      {"base rewritten by an older build", Value::intList({7, 3}), delta, {7, 3}},
      {"base of the same length, other order", list(swapped), delta, swapped},
      {"truncated delta", list(stale), Value::bytes({bytes.begin(), bytes.end() - 1}), stale},
      {"unknown version", list(stale), Value::bytes([&] {
         quillet::Bytes b = bytes;
         b[0] = 9;
         return b;
       }()),
       stale},
      {"delta of another kind", list(stale), Value("x"), stale},
      {"base that is not a list", Value("x"), delta, {}},
  };
  for (const auto& c : cases) {
    auto contents = std::make_shared<Contents>(*contents_);
    (*contents)[Key(boxkeys::order)] = c.order;
    (*contents)[Key(orderrecord::deltaKey)] = c.delta;
    QStringList log;
    RecordingBox box("b", contents, log);
    EXPECT_EQ(readStoredOrder(box), c.expected) << c.name;
  }
  EXPECT_EQ(readStoredOrder(*box_), records::entryIdsOf(history_));
}

TEST_F(OrderRecordTest, TheWholeListIsWrittenWhenTheDeltaOutgrowsIt) {
  int wholeWrites = 0;
  for (int i = 0; i < 200; ++i) {
    log_.clear();
    copy(60);
    if (log_.join("").contains("put __order__ ")) {
      ++wholeWrites;
      // The delta goes in the same write, after the list.
      EXPECT_TRUE(log_.join("").contains("put __order__ [" + QString::number(lastId_)));
      EXPECT_TRUE(log_.join("").contains("delete __order_delta__"));
      EXPECT_FALSE(hasDelta());
    }
    ASSERT_EQ(readStoredOrder(*box_), records::entryIdsOf(history_)) << i;
  }
  // At most one byte in 60 of the list's: a copy adds about two bytes to the delta.
  EXPECT_GE(wholeWrites, 4);
  EXPECT_LE(wholeWrites, 12);
}

TEST_F(OrderRecordTest, ChangesOtherThanTopAndRemovalsWriteTheWholeList) {
  // Two entries of the stored list swapped (a rebuilt order), and the emptied history.
  QList<std::int64_t> order = records::entryIdsOf(history_);
  const qsizetype last = order.size() - 1;
  std::swap(order[last], order[last - 1]);
  history_.swapItemsAt(last, last - 1);
  log_.clear();
  writeHistoryBox(*box_, {}, order, false, {});
  EXPECT_EQ(base(), order);
  EXPECT_FALSE(hasDelta());
  copy();
  ASSERT_TRUE(hasDelta());
  writeHistoryBox(*box_, records::entryIdsOf(history_), QList<std::int64_t>{}, true, {});
  EXPECT_TRUE(base().isEmpty());
  EXPECT_FALSE(hasDelta());
  EXPECT_TRUE(readStoredOrder(*box_).isEmpty());
}

}  // namespace
}  // namespace vellicor::persistence
