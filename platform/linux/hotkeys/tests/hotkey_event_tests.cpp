#include "hotkeys/bounded_event_pump.h"
#include "hotkeys/synthetic_key_filter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace vellicor::platform::linux_desktop {
namespace {

using namespace std::chrono_literals;
using Combination = SyntheticKeyFilter::Combination;

constexpr Combination kCtrlV{55, 4};
constexpr Combination kCtrlShiftV{55, 5};

class SyntheticKeys : public ::testing::Test {
 protected:
  std::chrono::steady_clock::time_point now_{};
  SyntheticKeyFilter filter_{[this] { return now_; }};
};

TEST_F(SyntheticKeys, EachAnnouncedPressIsTakenOnceAndOnlyForItsCombination) {
  filter_.expect(kCtrlV);
  filter_.expect(kCtrlV);
  // The user's own chord on the same key is not the program's.
  EXPECT_FALSE(filter_.takeSynthetic(kCtrlShiftV));
  EXPECT_TRUE(filter_.takeSynthetic(kCtrlV));
  EXPECT_TRUE(filter_.takeSynthetic(kCtrlV));
  // Two keystrokes sent, two taken: the third press is the user's.
  EXPECT_FALSE(filter_.takeSynthetic(kCtrlV));
}

TEST_F(SyntheticKeys, AnExpectationLapsesAndAnUngrabbedCombinationIsForgotten) {
  filter_.expect(kCtrlV);
  now_ += SyntheticKeyFilter::kExpiry;
  EXPECT_TRUE(filter_.takeSynthetic(kCtrlV));  // still within the expiry

  filter_.expect(kCtrlV);
  now_ += SyntheticKeyFilter::kExpiry + 1ms;
  EXPECT_FALSE(filter_.takeSynthetic(kCtrlV));
  EXPECT_EQ(filter_.pending(), 0u);

  filter_.expect(kCtrlV);
  filter_.expect(kCtrlShiftV);
  filter_.forget(kCtrlV);
  EXPECT_FALSE(filter_.takeSynthetic(kCtrlV));
  EXPECT_TRUE(filter_.takeSynthetic(kCtrlShiftV));
}

TEST(BoundedEventPump, AQueueThatNeverEmptiesLeavesTheLoopItsOtherWork) {
  // A source that refills as fast as it is read, as the keystroke loop of a program answering
  // its own paste did: posted work, timers and quitting must still happen.
  int handled = 0;
  BoundedEventPump pump([&] {
    ++handled;
    return true;
  });
  pump.pump();
  EXPECT_EQ(handled, BoundedEventPump::kBatch);

  bool posted = false;
  int handledWhenPosted = 0;
  QMetaObject::invokeMethod(
      &pump,
      [&] {
        posted = true;
        handledWhenPosted = handled;
      },
      Qt::QueuedConnection);
  QTimer::singleShot(50, QCoreApplication::instance(), &QCoreApplication::quit);
  QElapsedTimer clock;
  clock.start();
  QCoreApplication::exec();
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(posted);
  EXPECT_LE(handledWhenPosted, 2 * BoundedEventPump::kBatch);
  EXPECT_GT(handled, 2 * BoundedEventPump::kBatch);  // and the source was still served
}

TEST(BoundedEventPump, AShortQueueIsDrainedInOneTurnAndAskingTwiceSchedulesOnce) {
  int queued = 5;
  int calls = 0;
  BoundedEventPump pump([&] {
    ++calls;
    if (queued == 0) {
      return false;
    }
    --queued;
    return true;
  });
  pump.schedule();
  pump.schedule();
  QCoreApplication::processEvents();
  EXPECT_EQ(queued, 0);
  EXPECT_EQ(calls, 6);  // five events and the look that found the queue empty
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 6);
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
