/*
 * Drives PopupVisibility through WindowFixture, with a clock the tests advance by hand, a fake
 * window host, a runner API, displays and settings. A slide makes one runner move per 16 ms tick,
 * 25 over 400 ms, on the slide curves. Without a slide the window appears or disappears at once.
 * The tests check the moves, window-service calls, busy flag and futures, including a newer
 * transition cutting off a running slide, showing on a display of another scale, and failing
 * window calls.
 */
#include "core/window/slide_easing.h"
#include "core/window/tests/window_test_support.h"

#include <gtest/gtest.h>

namespace vellicor::window {
namespace {

class PopupVisibilityTest : public WindowFixture {
 protected:
  PopupVisibilityTest() {
    host.currentBounds = {1520, 0, 1920, 1040};  // docked at start-up, hidden
  }
};

TEST_F(PopupVisibilityTest, SlideInTakesTwentyFiveFramesOnTheEaseInCurve) {
  // These borders are 7, 0, 7, 7, so the docked place is {1527, 0, 1927, 1047}. The start beyond
  // the edge is that place moved by 400 + 14 = 414, at left 1941.
  runner.dwmBounds = 7 | (7 << 16) | (7 << 24);
  host.currentBounds = {1527, 0, 1927, 1047};
  QFuture<void> done = visibility.setWindowVisible(true);
  EXPECT_TRUE(visibility.windowTransitionBusy());
  // Placed beyond the edge, then shown and activated, before the first frame.
  EXPECT_EQ(host.boundsSet.back(), (Rect{1941, 0, 2341, 1047}));
  EXPECT_EQ(runner.showActivateCount, 1);
  // The size limits are the clamp range 280..650, at the window's full height of 1047.
  EXPECT_EQ(host.minimumSizes.back(), (Size{280, 1047}));
  EXPECT_EQ(host.maximumSizes.back(), (Size{650, 1047}));
  EXPECT_TRUE(runner.moves.empty());

  // Frames fall every 16 ms, so 24 have run at 399 ms. The 25th, at 400 ms, ends the slide and
  // only then focuses the window.
  clock.advance(399);
  EXPECT_EQ(runner.moves.size(), 24u);
  EXPECT_FALSE(done.isFinished());
  EXPECT_EQ(host.focusCount, 0);
  clock.advance(1);
  ASSERT_EQ(runner.moves.size(), 25u);
  EXPECT_TRUE(done.isFinished());
  EXPECT_FALSE(visibility.windowTransitionBusy());
  EXPECT_EQ(host.focusCount, 1);
  // The end place is also set through the window service.
  EXPECT_EQ(host.boundsSet.back(), (Rect{1527, 0, 1927, 1047}));

  // x runs from 1941 to 1527 along the easing. Move n (from 0) is at t = 16(n + 1)/400, so move 11
  // is at t = 192/400 and the last lands exactly on 1527.
  const auto xAt = [](double t) { return 1941 + (1527 - 1941) * kSlideInEasing.valueAt(t); };
  EXPECT_DOUBLE_EQ(runner.moves[0].x, xAt(16.0 / 400));
  EXPECT_DOUBLE_EQ(runner.moves[11].x, xAt(192.0 / 400));
  EXPECT_DOUBLE_EQ(runner.moves[24].x, 1527);
  for (const auto& move : runner.moves) {
    EXPECT_EQ(move.y, 0);
    EXPECT_EQ(move.scaleFactor, 1.0);
  }
  // No timer outlives the finished slide.
  EXPECT_EQ(clock.activeTimers(), 0u);
}

TEST_F(PopupVisibilityTest, SlideOutEndsBeyondTheEdgeAndHides) {
  host.visible = true;
  // Left-docked with no borders, the slide-out runs from 0 to -400, one window width.
  settings.windowOnRight = false;
  host.currentBounds = {0, 0, 400, 1040};
  QFuture<void> done = visibility.hideWindow();
  clock.advance(400);
  ASSERT_TRUE(done.isFinished());
  ASSERT_EQ(runner.moves.size(), 25u);
  // A hide follows kSlideOutEasing. The window is hidden only after the last frame, and
  // showActivate is never called.
  EXPECT_DOUBLE_EQ(runner.moves[0].x, -400 * kSlideOutEasing.valueAt(16.0 / 400));
  EXPECT_DOUBLE_EQ(runner.moves[24].x, -400);
  EXPECT_EQ(host.hideCount, 1);
  EXPECT_FALSE(host.visible);
  EXPECT_EQ(runner.showActivateCount, 0);
}

TEST_F(PopupVisibilityTest, WithoutSlideTheWindowAppearsAndDisappearsInPlace) {
  struct Case {
    const char* name;
    bool slideSetting;
    bool secondDisplayOnTheRight;
  };
  // In the second case the setting allows a slide, but a display at x = 1920 covers the off-screen
  // start. The window therefore appears in place.
  const Case cases[] = {{"animation off", false, false},
                        {"a display where the slide would start", true, true}};
  for (const Case& c : cases) {
    settings.slideAnimation = c.slideSetting;
    if (c.secondDisplayOnTheRight) {
      DisplayInfo right;
      right.scaleFactor = 1.0;
      right.size = {1280, 1024};
      right.visiblePosition = Point{1920, 0};
      displays.displays.push_back(right);
    }
    // The result keeps the 500-pixel width of these bounds and docks it at the right edge of the
    // 1920 x 1040 work area.
    host.currentBounds = {100, 100, 600, 700};
    QFuture<void> shown = visibility.showOrFocusWindow();
    ASSERT_TRUE(shown.isFinished()) << c.name;
    EXPECT_EQ(host.currentBounds, (Rect{1420, 0, 1920, 1040})) << c.name;
    EXPECT_TRUE(host.visible) << c.name;
    EXPECT_EQ(host.focusCount, 1) << c.name;
    QFuture<void> hidden = visibility.hideWindow();
    ASSERT_TRUE(hidden.isFinished()) << c.name;
    EXPECT_FALSE(host.visible) << c.name;
    EXPECT_TRUE(runner.moves.empty()) << c.name;
    EXPECT_FALSE(visibility.windowTransitionBusy()) << c.name;
    // Reset so the next case counts only its own focus.
    host.focusCount = 0;
  }
}

TEST_F(PopupVisibilityTest, ANewerSlideStopsTheOlderAtItsNextFrameAndOwnsTheBusyFlag) {
  QFuture<void> first = visibility.setWindowVisible(true);
  clock.advance(80);  // five frames of the first slide
  ASSERT_EQ(runner.moves.size(), 5u);
  QFuture<void> second = visibility.setWindowVisible(false);
  // Two slides have started, so the generation is 2.
  EXPECT_EQ(visibility.slideGeneration(), 2);
  EXPECT_FALSE(first.isFinished());
  // The older slide's next frame ends it without a move; the newer one makes its first
  // frame, and the busy flag stays with it.
  clock.advance(16);
  EXPECT_TRUE(first.isFinished());
  EXPECT_EQ(runner.moves.size(), 6u);
  EXPECT_TRUE(visibility.windowTransitionBusy());
  EXPECT_EQ(host.focusCount, 0);
  clock.advance(383);
  EXPECT_FALSE(second.isFinished());
  EXPECT_TRUE(visibility.windowTransitionBusy());
  clock.advance(1);
  EXPECT_TRUE(second.isFinished());
  EXPECT_FALSE(visibility.windowTransitionBusy());
  // Five moves of the cut-off slide plus all 25 of the hide. There is no focus, since the show
  // never finished.
  EXPECT_EQ(runner.moves.size(), 5u + 25u);
  EXPECT_EQ(host.hideCount, 1);
  EXPECT_EQ(host.focusCount, 0);
}

TEST_F(PopupVisibilityTest, ATransitionWithoutSlideAlsoStopsARunningSlide) {
  QFuture<void> slide = visibility.setWindowVisible(true);
  clock.advance(48);
  // With the slide turned off the hide is immediate. The test then checks that the running show's
  // later frames make no moves.
  settings.slideAnimation = false;
  QFuture<void> hide = visibility.hideWindow();
  EXPECT_TRUE(hide.isFinished());
  EXPECT_FALSE(host.visible);
  EXPECT_FALSE(visibility.windowTransitionBusy());
  const std::size_t moves = runner.moves.size();
  clock.advance(400);
  EXPECT_TRUE(slide.isFinished());
  EXPECT_EQ(runner.moves.size(), moves);  // the slide moved no further
  EXPECT_EQ(host.focusCount, 0);
  EXPECT_FALSE(visibility.windowTransitionBusy());
}

TEST_F(PopupVisibilityTest, ShowingOnADisplayOfAnotherScaleDocksForThatScale) {
  runner.dprAfterShow = 2.0;  // the primary display reports scale 1
  // Both with and without a slide, the dock target uses the DPR of 2 the window has after showing.
  for (bool slide : {true, false}) {
    settings.slideAnimation = slide;
    host.visible = false;
    host.dpr = 1.0;
    host.currentBounds = {1520, 0, 1920, 1040};
    runner.moves.clear();
    QFuture<void> done = visibility.setWindowVisible(true);
    clock.advance(400);
    ASSERT_TRUE(done.isFinished());
    // In the view's units at DPR 2 the work area is 960 x 520: docked at 560.
    const Rect target{560, 0, 960, 520};
    if (slide) {
      ASSERT_GE(host.boundsSet.size(), 2u);
      // The off-screen start is also computed at DPR 2: the target moved by its 400 width, since
      // there are no borders.
      EXPECT_EQ(host.boundsSet[host.boundsSet.size() - 2], target.movedBy(400));
      EXPECT_EQ(host.boundsSet.back(), target);
      ASSERT_EQ(runner.moves.size(), 25u);
      EXPECT_EQ(runner.moves.back().x, 560);
      // The runner moves carry the window's new scale factor.
      EXPECT_EQ(runner.moves.back().scaleFactor, 2.0);
    } else {
      EXPECT_EQ(host.currentBounds, target);
    }
  }
}

TEST_F(PopupVisibilityTest, ShowOrFocusFocusesAVisibleWindowAndToggleHidesIt) {
  host.visible = true;
  QFuture<void> focused = visibility.showOrFocusWindow();
  EXPECT_TRUE(focused.isFinished());
  EXPECT_EQ(host.focusCount, 1);
  // Focusing a visible window starts no slide, so the generation stays 0.
  EXPECT_EQ(visibility.slideGeneration(), 0);
  visibility.toggleWindow();
  clock.advance(200);
  // Halfway through the hide the window is still visible: showing now turns it back.
  EXPECT_TRUE(host.visible);
  // The show slide reverses the half-done hide, so the window never hides and two slides have
  // started.
  QFuture<void> back = visibility.showOrFocusWindow();
  clock.advance(400);
  EXPECT_TRUE(back.isFinished());
  EXPECT_TRUE(host.visible);
  EXPECT_EQ(host.hideCount, 0);
  EXPECT_EQ(visibility.slideGeneration(), 2);
}

TEST_F(PopupVisibilityTest, WindowServiceErrorsFailTheTransitionAndClearBusy) {
  // showActivate fails before any frame. The future is finished but failed, waitForFinished
  // rethrows, and busy is cleared with no moves made.
  runner.failShowActivate = true;
  QFuture<void> shown = visibility.setWindowVisible(true);
  ASSERT_TRUE(shown.isFinished());
  EXPECT_THROW(shown.waitForFinished(), std::runtime_error);
  EXPECT_FALSE(visibility.windowTransitionBusy());
  EXPECT_TRUE(runner.moves.empty());

  settings.slideAnimation = false;
  host.visible = true;
  // Without a slide, the throwing hide also ends up in the returned future as a failure.
  host.failHide = true;
  QFuture<void> hidden = visibility.hideWindow();
  ASSERT_TRUE(hidden.isFinished());
  EXPECT_THROW(hidden.waitForFinished(), std::runtime_error);
  EXPECT_FALSE(visibility.windowTransitionBusy());
}

}  // namespace
}  // namespace vellicor::window
