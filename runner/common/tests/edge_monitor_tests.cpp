#include "runner/common/edge_monitor.h"

#include "runner/common/testing/fake_edge_host.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellicor::runner {
namespace {

// The application's settings: right edge, threshold 1, dwell 200 ms, cool-down 800 ms, on a
// 1920 x 1080 primary screen (the right edge is x = 1919).
class EdgeMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(monitor.start({true, 1, 200, 800})); }

  void moveAt(std::uint32_t tick, std::int32_t x, std::int32_t y = 500) {
    host.now = tick;
    monitor.edgeStep(x, y);
  }
  // The dwell timer expires at `tick` with the cursor at (x, y).
  void timerAt(std::uint32_t tick, std::int32_t x, std::int32_t y = 500) {
    ASSERT_TRUE(host.timerRunning) << "no dwell timer to expire";
    host.now = tick;
    monitor.onDwellTimer(Point{x, y});
  }

  testing::FakeEdgeHost host;
  EdgeMonitor monitor{host};
};

TEST_F(EdgeMonitorTest, HoldingAtTheEdgeFiresOnceAfterTheDwell) {
  moveAt(10'000, 1919);
  EXPECT_TRUE(monitor.inZone());
  EXPECT_EQ(host.timerStarts, std::vector<std::uint32_t>{200});
  EXPECT_EQ(host.triggers, 0);
  moveAt(10'100, 1919);  // still dwelling
  EXPECT_EQ(host.triggers, 0);
  timerAt(10'200, 1919);
  EXPECT_EQ(host.triggers, 1);
  EXPECT_FALSE(monitor.armed());
  EXPECT_EQ(monitor.lastFireTick(), 10'200u);
  for (std::uint32_t t = 10'300; t < 20'000; t += 500) {
    moveAt(t, 1918);  // within the threshold: no more notifications
  }
  EXPECT_EQ(host.triggers, 1);
}

TEST_F(EdgeMonitorTest, LeavingPastTheBandReArmsButTheCooldownHolds) {
  moveAt(10'000, 1919);
  timerAt(10'200, 1919);
  ASSERT_EQ(host.triggers, 1);
  moveAt(10'300, 1919 - 6);  // 6 px away: more than threshold + 4
  EXPECT_TRUE(monitor.armed());
  EXPECT_FALSE(monitor.inZone());
  moveAt(10'400, 1919);
  timerAt(10'600, 1919);  // dwelt, but only 400 ms after the last notification
  EXPECT_EQ(host.triggers, 1);
  EXPECT_TRUE(monitor.armed());
  moveAt(11'000, 1919);  // 800 ms after it: a movement fires
  EXPECT_EQ(host.triggers, 2);
}

TEST_F(EdgeMonitorTest, TheBandJustOutsideTheThresholdChangesNothing) {
  moveAt(10'000, 1919);
  timerAt(10'200, 1919);
  moveAt(10'300, 1919 - 5);  // 5 px: inside the band
  EXPECT_FALSE(monitor.armed());
  EXPECT_TRUE(monitor.inZone());
  moveAt(12'000, 1919);
  EXPECT_EQ(host.triggers, 1);
}

TEST_F(EdgeMonitorTest, CornerBandsNeverFireAndLeaveTheZone) {
  for (const std::int32_t y : {0, 10, 23, 1080 - 24, 1079}) {
    SCOPED_TRACE(y);
    moveAt(10'000, 1919, y);
    EXPECT_FALSE(monitor.inZone());
    EXPECT_FALSE(host.timerRunning);
  }
  moveAt(11'000, 1919, 24);  // just below the top band counts
  EXPECT_TRUE(monitor.inZone());
  moveAt(11'100, 1919, 10);  // into the band: the dwell timer is stopped
  EXPECT_FALSE(monitor.inZone());
  EXPECT_FALSE(host.timerRunning);
  EXPECT_EQ(host.triggers, 0);
}

TEST_F(EdgeMonitorTest, ZeroDwellFiresOnTheFirstMoveIntoTheZone) {
  monitor.start({true, 1, 0, 800});
  moveAt(10'000, 1919);
  EXPECT_EQ(host.triggers, 1);
  EXPECT_TRUE(host.timerStarts.empty());
}

TEST_F(EdgeMonitorTest, LeftEdgeDistanceIsAbsolute) {
  monitor.start({false, 1, 0, 800});
  moveAt(10'000, -1);  // a display left of the primary one
  EXPECT_EQ(host.triggers, 1);
  moveAt(10'100, 1919);
  EXPECT_TRUE(monitor.armed());  // far from the left edge
}

TEST_F(EdgeMonitorTest, EarlyTimerReArmsForTheRemainingTime) {
  moveAt(10'000, 1919);
  timerAt(10'180, 1919);  // coarse ticks: 20 ms short of the dwell
  EXPECT_EQ(host.triggers, 0);
  EXPECT_EQ(host.timerStarts, (std::vector<std::uint32_t>{200, 20}));
  EXPECT_TRUE(host.timerRunning);
  timerAt(10'200, 1919);
  EXPECT_EQ(host.triggers, 1);
}

TEST_F(EdgeMonitorTest, HugeThresholdDoesNotOverflow) {
  monitor.start({true, std::numeric_limits<std::int32_t>::max(), 0, 800});
  moveAt(10'000, std::numeric_limits<std::int32_t>::min());  // distance above 2^31
  EXPECT_EQ(host.triggers, 0);
  EXPECT_TRUE(monitor.armed());
  moveAt(10'100, 0);  // 1919 px away, within the threshold
  EXPECT_EQ(host.triggers, 1);
  // A negative threshold never counts as at the edge and always leaves the zone.
  monitor.start({true, std::numeric_limits<std::int32_t>::min(), 0, 800});
  moveAt(20'000, 1919);
  EXPECT_EQ(host.triggers, 1);
}

TEST_F(EdgeMonitorTest, TicksCompareAcrossTheWrap) {
  moveAt(0xFFFF'FA00u, 1919);
  timerAt(0xFFFF'FAC8u, 1919);
  ASSERT_EQ(host.triggers, 1);
  moveAt(0xFFFF'FB00u, 1919 - 10);
  moveAt(0xFFFF'FD00u, 1919);
  timerAt(0xFFFF'FDC8u, 1919);  // 768 ms after the notification: cooling down
  EXPECT_EQ(host.triggers, 1);
  moveAt(0x10, 1919);  // after the wrap: 784 ms dwelt, 1352 ms since the notification
  EXPECT_EQ(host.triggers, 2);
}

TEST_F(EdgeMonitorTest, NegativeCooldownNeverBlocks) {
  monitor.start({true, 1, 0, -1});
  moveAt(5, 1919);
  EXPECT_EQ(host.triggers, 1);
  moveAt(6, 1000);
  moveAt(7, 1919);
  EXPECT_EQ(host.triggers, 2);
}

TEST_F(EdgeMonitorTest, FailedTimerIsRetriedByTheNextMove) {
  host.timerWorks = false;
  moveAt(10'000, 1919);
  EXPECT_FALSE(monitor.dwellTimerRunning());
  host.timerWorks = true;
  moveAt(10'050, 1919);
  EXPECT_EQ(host.timerStarts, (std::vector<std::uint32_t>{200, 150}));
  EXPECT_TRUE(monitor.dwellTimerRunning());
}

TEST_F(EdgeMonitorTest, TimerWithoutCursorOnlyStopsTheTimer) {
  moveAt(10'000, 1919);
  host.now = 10'200;
  monitor.onDwellTimer(std::nullopt);
  EXPECT_FALSE(host.timerRunning);
  EXPECT_EQ(host.triggers, 0);
  moveAt(10'250, 1919);  // the next movement at the edge notifies
  EXPECT_EQ(host.triggers, 1);
}

TEST_F(EdgeMonitorTest, StartResetsTheStateAndStopForgetsTheWindow) {
  moveAt(10'000, 1919);
  timerAt(10'200, 1919);
  moveAt(10'300, 1919);
  monitor.start({true, 1, 200, 800});  // a second start resets, also the last fire tick
  EXPECT_TRUE(monitor.armed());
  EXPECT_FALSE(monitor.inZone());
  EXPECT_EQ(monitor.lastFireTick(), 0u);
  EXPECT_EQ(monitor.enterTick(), 0u);
  EXPECT_EQ(host.hookInstalls, 1);

  moveAt(10'400, 1919);
  ASSERT_TRUE(host.timerRunning);
  monitor.stop();
  EXPECT_FALSE(host.timerRunning);  // the dwell timer is killed before the window is forgotten
  EXPECT_FALSE(host.hookInstalled);
  EXPECT_FALSE(monitor.active());
  moveAt(20'000, 1919);  // inactive: moves do nothing
  EXPECT_FALSE(monitor.inZone());
  EXPECT_EQ(host.triggers, 1);
}

}  // namespace
}  // namespace vellicor::runner
