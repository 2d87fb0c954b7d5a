/*
 * Tests the keystore alone: dead-frame and dead-byte counts, which inserts raise events, how
 * stacked transactions unwind, and the compaction threshold. Results are read through get, the
 * counters, and the events that a shared notifier delivers to the fixture. Commit and cancel act
 * on the oldest pending transaction. Cancelling one hands the frame it replaced to a later
 * transaction on the same key.
 */
#include <gtest/gtest.h>

#include "store/box.h"
#include "store/keystore.h"

namespace quillet {
namespace {

class KeystoreTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so events_ exists before the subscription that appends
  // to it.
  KeystoreTest()
      : notifier_(std::make_shared<BoxEventNotifier>()),
        keystore_(notifier_),
        subscription_(BoxEventNotifier::listen(
            notifier_, [this](const BoxEvent& e) { events_.push_back(e); })) {}

  static FramePtr put(Key key, Value value) {
    return std::make_shared<Frame>(Frame::put(std::move(key), std::move(value)));
  }
  static FramePtr del(Key key) { return std::make_shared<Frame>(Frame::deletion(std::move(key))); }
  // Flushes first so the notifier delivers what it holds, then takes the list and leaves it empty.
  std::vector<BoxEvent> takeEvents() {
    notifier_->flush();
    return std::exchange(events_, {});
  }
  Value valueOf(const Key& key) const {
    const Frame* f = keystore_.get(key);
    return f ? f->value : Value("<absent>");
  }

  std::shared_ptr<BoxEventNotifier> notifier_;
  Keystore keystore_;
  std::vector<BoxEvent> events_;
  BoxEventNotifier::Subscription subscription_;
};

TEST_F(KeystoreTest, DeadFramesCountReplacementsAndDeletionsOfPresentKeys) {
  keystore_.insertFrame(put(1, "a"), false);
  EXPECT_EQ(keystore_.deletedEntries(), 0u);
  keystore_.insertFrame(put(1, "b"), false);
  EXPECT_EQ(keystore_.deletedEntries(), 1u);
  keystore_.insertFrame(del(1), false);
  EXPECT_EQ(keystore_.deletedEntries(), 2u);
  // Deleting an absent key makes nothing dead, so the count stays at 2.
  keystore_.insertFrame(del(1), false);
  EXPECT_EQ(keystore_.deletedEntries(), 2u);
  EXPECT_TRUE(takeEvents().empty());  // notify false
  keystore_.insertFrame(del(2));      // absent: no event either
  EXPECT_TRUE(takeEvents().empty());
}

TEST_F(KeystoreTest, NothingChangedMeansNoTransaction) {
  EXPECT_FALSE(keystore_.beginTransaction({}));
  EXPECT_FALSE(keystore_.beginTransaction({del("missing")}));
  EXPECT_EQ(keystore_.pendingTransactions(), 0u);
}

TEST_F(KeystoreTest, CancellingANewKeyRemovesItWithACompensatingEvent) {
  ASSERT_TRUE(keystore_.beginTransaction({put("k", 1)}));
  keystore_.cancelTransaction();
  EXPECT_EQ(keystore_.get("k"), nullptr);
  const auto events = takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].deleted);
  EXPECT_EQ(events[1], (BoxEvent{"k", 1, true}));
  EXPECT_TRUE(events[1].deleted);
}

TEST_F(KeystoreTest, CancelledReplacementHandsItsOldFrameToTheLaterWrite) {
  keystore_.insertFrame(put("k", "F0"), false);
  // The two transactions replaced F0 and F1. Cancelling the first leaves F2 in place with no event
  // and hands F0 to the second, so cancelling that one brings back F0, not F1.
  ASSERT_TRUE(keystore_.beginTransaction({put("k", "F1")}));
  ASSERT_TRUE(keystore_.beginTransaction({put("k", "F2")}));
  takeEvents();
  keystore_.cancelTransaction();  // the older one
  EXPECT_EQ(valueOf("k"), Value("F2"));
  EXPECT_TRUE(takeEvents().empty());
  keystore_.cancelTransaction();  // the later one now restores F0
  EXPECT_EQ(valueOf("k"), Value("F0"));
  const auto events = takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (BoxEvent{"k", "F0", false}));
}

TEST_F(KeystoreTest, CancelledNewKeyVoidsTheLaterWritesOldFrame) {
  // The first transaction created the key, so cancelling it voids the second one's old frame, and
  // cancelling the second then removes the key.
  ASSERT_TRUE(keystore_.beginTransaction({put(7, "new")}));
  ASSERT_TRUE(keystore_.beginTransaction({put(7, "later")}));
  keystore_.cancelTransaction();
  EXPECT_EQ(valueOf(7), Value("later"));
  keystore_.cancelTransaction();
  EXPECT_EQ(keystore_.get(7), nullptr);
}

TEST_F(KeystoreTest, CommitThenCancelKeepsTheCommittedWrite) {
  ASSERT_TRUE(keystore_.beginTransaction({put(1, "a")}));
  ASSERT_TRUE(keystore_.beginTransaction({put(1, "b"), put(2, "c")}));
  // Commit settles the first transaction, so the cancel undoes only the second: key 1 goes back to
  // "a" and key 2 is removed.
  keystore_.commitTransaction();
  keystore_.cancelTransaction();
  EXPECT_EQ(valueOf(1), Value("a"));
  EXPECT_EQ(keystore_.get(2), nullptr);
  EXPECT_EQ(keystore_.pendingTransactions(), 0u);
}

TEST_F(KeystoreTest, CancelledDeletionRestoresOrHandsOn) {
  keystore_.insertFrame(put(1, "a"), false);
  keystore_.insertFrame(put(2, "b"), false);
  ASSERT_TRUE(keystore_.beginTransaction({del(1), del(2)}));
  ASSERT_TRUE(keystore_.beginTransaction({put(2, "again")}));
  keystore_.cancelTransaction();
  EXPECT_EQ(valueOf(1), Value("a"));
  EXPECT_EQ(valueOf(2), Value("again"));
  keystore_.cancelTransaction();
  EXPECT_EQ(valueOf(2), Value("b"));
}

TEST_F(KeystoreTest, AKeyTwiceInOneWriteRestoresTheFrameBeforeTheWrite) {
  keystore_.insertFrame(put(1, "before"), false);
  // Only the frame before the transaction counts: key 1 returns to "before", and key 2, absent
  // before, stays absent.
  ASSERT_TRUE(keystore_.beginTransaction({put(1, "x"), put(1, "y"), put(2, "n"), del(2)}));
  keystore_.cancelTransaction();
  EXPECT_EQ(valueOf(1), Value("before"));
  EXPECT_EQ(keystore_.get(2), nullptr);
}

// Frames of 20 bytes: dead frames, dead bytes, file bytes.
TEST(CompactionTest, Thresholds) {
  // Live bytes are file bytes less dead ones. Here 1220 / 8000 = 0.1525 passes and 1220 / 8140 =
  // 0.1499 does not, so the line lies at 0.15.
  EXPECT_TRUE(shouldCompact(61, 61 * 20, 461 * 20));   // 0.1525 of the live bytes
  EXPECT_FALSE(shouldCompact(61, 61 * 20, 468 * 20));  // 0.1499
  EXPECT_FALSE(shouldCompact(60, 60 * 20, 60 * 20));   // 60 dead frames never compact
  EXPECT_FALSE(shouldCompact(60, 60 * 20, 61 * 20));
  EXPECT_TRUE(shouldCompact(61, 61 * 20, 61 * 20));       // nothing live
  EXPECT_TRUE(shouldCompact(61, 80'000, 400'000));        // few large dead frames
  EXPECT_FALSE(shouldCompact(1500, 30'000, 10'000'000));  // many tiny ones beside large live ones
}

TEST_F(KeystoreTest, DeadBytesCountReplacedRemovedAndDeletionFrames) {
  const auto sized = [](FramePtr frame, uint32_t length) {
    frame->length = length;
    return frame;
  };
  keystore_.insertFrame(sized(put(1, "a"), 100), false);
  keystore_.insertFrame(sized(put(1, "b"), 30), false);  // replaces 100
  keystore_.insertFrame(sized(del(1), 9), false);        // removes 30, is 9 itself
  keystore_.insertFrame(sized(del(2), 9), false);        // absent: only its own 9
  // Each frame that stops mattering adds its whole length, and a deletion frame adds its own
  // length too, even for an absent key.
  EXPECT_EQ(keystore_.deadBytes(), 100u + 30u + 9u + 9u);
  EXPECT_EQ(keystore_.deletedEntries(), 2u);
  keystore_.resetDeletedEntries();
  EXPECT_EQ(keystore_.deadBytes(), 0u);
}

}  // namespace
}  // namespace quillet
