#include <gtest/gtest.h>

#include "store/box.h"
#include "store/keystore.h"

namespace quillet {
namespace {

class KeystoreTest : public ::testing::Test {
 protected:
  KeystoreTest()
      : notifier_(std::make_shared<BoxEventNotifier>()),
        keystore_(notifier_),
        subscription_(BoxEventNotifier::listen(
            notifier_, [this](const BoxEvent& e) { events_.push_back(e); })) {}

  static FramePtr put(Key key, Value value) {
    return std::make_shared<Frame>(Frame::put(std::move(key), std::move(value)));
  }
  static FramePtr del(Key key) { return std::make_shared<Frame>(Frame::deletion(std::move(key))); }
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
  ASSERT_TRUE(keystore_.beginTransaction({put(1, "x"), put(1, "y"), put(2, "n"), del(2)}));
  keystore_.cancelTransaction();
  EXPECT_EQ(valueOf(1), Value("before"));
  EXPECT_EQ(keystore_.get(2), nullptr);
}

TEST(CompactionTest, Thresholds) {
  EXPECT_TRUE(shouldCompact(400, 61));   // 0.1525
  EXPECT_FALSE(shouldCompact(407, 61));  // 0.1499
  EXPECT_FALSE(shouldCompact(0, 60));
  EXPECT_FALSE(shouldCompact(1, 60));
  EXPECT_TRUE(shouldCompact(0, 61));
}

}  // namespace
}  // namespace quillet
