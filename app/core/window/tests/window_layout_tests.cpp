/*
 * Tests WindowLayoutService on the fixture's fakes: docking from a stored width with the limits
 * applied, skipping a window already docked in whole device pixels, an animated re-dock frame by
 * frame and its replacement by a newer call, the runner's frame borders, display failures, and
 * saving and reading the size. The fake clock runs no frame on its own; animation frames fire only
 * inside clock.advance, so each test sets the time precisely.
 */
#include "core/logging/logger.h"
#include "core/window/tests/window_test_support.h"

#include <gtest/gtest.h>

namespace vellicor::window {
namespace {

class WindowLayoutTest : public WindowFixture {};

TEST_F(WindowLayoutTest, StoredWidthDocksWithoutAnimationWithinTheLimits) {
  struct Case {
    std::optional<double> stored;
    bool onRight;
    Rect expected;
  };
  // A missing width falls back to 400, giving left 1920 - 400 = 1520; 1000 is clamped to 650 (1920
  // - 650 = 1270) and 10 to 280 (1920 - 280 = 1640).
  const Case cases[] = {
      {std::nullopt, true, {1520, 0, 1920, 1040}},
      {500, true, {1420, 0, 1920, 1040}},
      {500, false, {0, 0, 500, 1040}},
      {1000, true, {1270, 0, 1920, 1040}},  // above the limit: 650
      {10, true, {1640, 0, 1920, 1040}},    // below the limit: 280
  };
  for (const Case& c : cases) {
    host.boundsSet.clear();
    // Each round starts away from the docked place, so the already-docked check never skips and
    // exactly one setBounds is expected.
    host.currentBounds = {10, 10, 510, 610};
    sizes.width = c.stored;
    sizes.onRight = c.onRight;
    // animate is false, so the future must already be finished without advancing the clock, and no
    // timer may be left behind.
    QFuture<void> done = applyStoredWindowWidth(layout, sizes);
    ASSERT_TRUE(done.isFinished());
    ASSERT_EQ(host.boundsSet.size(), 1u);
    EXPECT_EQ(host.boundsSet.front(), c.expected);
    EXPECT_EQ(host.minimumSizes.back(), (Size{280, 1040}));
    EXPECT_EQ(host.maximumSizes.back(), (Size{650, 1040}));
  }
  EXPECT_EQ(clock.activeTimers(), 0u);
}

TEST_F(WindowLayoutTest, AlreadyDockedInDevicePixelsSetsNothing) {
  // Every edge is within a fraction of a pixel of {1520, 0, 1920, 1040}, so at ratio 1 it matches
  // in device pixels and updateWindowBounds returns before even the size limits are set.
  host.currentBounds = {1520.2, 0.3, 1919.9, 1040.1};
  layout.updateWindowBounds(std::nullopt, true).waitForFinished();
  EXPECT_TRUE(host.boundsSet.empty());
  EXPECT_TRUE(host.minimumSizes.empty());
}

TEST_F(WindowLayoutTest, AnimatedRedockMovesOverFramesToTheDockedPlace) {
  host.currentBounds = {700, 200, 1200, 800};  // dragged away, 500 wide
  QFuture<void> done = layout.updateWindowBounds(std::nullopt, true);
  EXPECT_FALSE(done.isFinished());
  EXPECT_TRUE(layout.placementInProgress());
  // The size is set at once; only the position moves afterwards.
  EXPECT_EQ(host.boundsSet.front(), (Rect{700, 200, 1200, 1240}));
  clock.advance(100);
  const Rect middle = host.currentBounds;
  EXPECT_GT(middle.left, 700);
  EXPECT_LT(middle.left, 1420);
  EXPECT_EQ(middle.width(), 500);
  EXPECT_TRUE(layout.isOwnPlacement(host.currentBounds));
  clock.advance(100);  // 13 frames of 16 ms cover the 200 ms
  EXPECT_FALSE(done.isFinished());
  // Frames fire every 16 ms, so by 200 ms the last one ran at 192 ms (t = 0.96); the one at 208 ms
  // clamps t to 1, places the docked rect and finishes the future.
  clock.advance(8);
  EXPECT_TRUE(done.isFinished());
  EXPECT_FALSE(layout.placementInProgress());
  EXPECT_EQ(host.currentBounds, (Rect{1420, 0, 1920, 1040}));
  EXPECT_EQ(clock.activeTimers(), 0u);
}

TEST_F(WindowLayoutTest, NewerRedockReplacesARunningAnimation) {
  host.currentBounds = {700, 200, 1200, 800};
  QFuture<void> first = layout.updateWindowBounds(std::nullopt, true);
  clock.advance(48);
  sizes.onRight = false;
  // Three frames into the first animation the side changes to left; since an animation is running,
  // the new call goes through applyDocked, whose cancel finishes the first future, and the window
  // ends on the left.
  QFuture<void> second = layout.updateWindowBounds(std::nullopt, true);
  EXPECT_TRUE(first.isFinished());
  clock.advance(400);
  EXPECT_TRUE(second.isFinished());
  EXPECT_EQ(host.currentBounds, (Rect{0, 0, 500, 1040}));
}

TEST_F(WindowLayoutTest, FailedBorderReplyCountsAsNoBorders) {
  runner.failDwmBounds = true;
  layout.updateWindowBounds(400, false).waitForFinished();
  EXPECT_EQ(host.currentBounds, (Rect{1520, 0, 1920, 1040}));
  runner.failDwmBounds = false;
  // With borders in the reply the expected rect moves 7 to the right and reaches 7 further down
  // than the plain docked rect.
  runner.dwmBounds = 7 | (7 << 16) | (7 << 24);
  layout.updateWindowBounds(400, false).waitForFinished();
  EXPECT_EQ(host.currentBounds, (Rect{1527, 0, 1927, 1047}));
}

TEST_F(WindowLayoutTest, DisplayFailureFailsTheUpdate) {
  // The display error is thrown inside the borders callback, so it arrives as the future's
  // exception and no bounds are set.
  displays.fail = true;
  QFuture<void> done = layout.updateWindowBounds(400, false);
  ASSERT_TRUE(done.isFinished());
  EXPECT_THROW(done.waitForFinished(), std::runtime_error);
  EXPECT_TRUE(host.boundsSet.empty());
}

TEST_F(WindowLayoutTest, CanSlideToLogsADisplayErrorAndAllowsTheSlide) {
  std::vector<logging::LogRecord> records;
  logging::ScopedRecordListener listen([&](const logging::LogRecord& r) { records.push_back(r); });
  // A rect starting at x = 1920 lies right of the only 1920-wide display, so it is off every
  // display.
  EXPECT_TRUE(layout.canSlideTo({1920, 0, 2320, 1040}));
  displays.fail = true;
  EXPECT_TRUE(layout.canSlideTo({1920, 0, 2320, 1040}));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].loggerName, "TrayHelper");
  EXPECT_EQ(records[0].message, "Failed to resolve display for slide animation");
  displays.fail = false;
  // With no displays at all the answer is false, with no log record.
  displays.displays.clear();
  EXPECT_FALSE(layout.canSlideTo({1920, 0, 2320, 1040}));
}

TEST_F(WindowLayoutTest, SaveWindowSizeStoresTheWidth) {
  layout.saveWindowSize({512, 1040});
  EXPECT_EQ(sizes.saved, std::vector<double>{512});
  // The store's exception passes through saveWindowSize unchanged.
  sizes.failSave = true;
  EXPECT_THROW(layout.saveWindowSize({600, 1040}), std::runtime_error);
  host.currentBounds = {0, 0, 333, 900};
  EXPECT_EQ(layout.getWindowSize(), (Size{333, 900}));
}

}  // namespace
}  // namespace vellicor::window
