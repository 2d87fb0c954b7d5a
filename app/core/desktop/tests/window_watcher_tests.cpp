/*
 * Tests WindowWatcher on the shared window fixture, whose host fake both emits window events and
 * records what is done to the window. Each test starts with the window visible and docked at the
 * right edge of a 1920 by 1040 area, 400 wide, with close prevention switched on. userPlaces
 * imitates a user placement by setting the bounds before reporting the event, so the watcher sees
 * the new bounds. The cases cover close requests, focus loss, the settle delay after user moves
 * and resizes, and telling the application's own placements from the user's.
 */
#include "core/desktop/window_watcher.h"
#include "core/logging/logger.h"
#include "core/window/tests/window_test_support.h"

#include <gtest/gtest.h>

namespace vellicor::desktop {
namespace {

using window::Rect;
using window::WindowEvent;

class WindowWatcherTest : public window::WindowFixture {
 protected:
  WindowWatcherTest() {
    // 1920 − 1520 = 400 wide; this docked rectangle is the expected end state of a re-dock.
    host.currentBounds = {1520, 0, 1920, 1040};
    host.visible = true;
    watcher.enableClosePrevention();
  }

  // The user (or the window manager) puts the window somewhere; the toolkit reports it.
  void userPlaces(const Rect& r, WindowEvent event) {
    host.currentBounds = r;
    host.emitEvent(event);
  }

  std::vector<logging::LogRecord> records;
  logging::ScopedRecordListener listen{
      [this](const logging::LogRecord& r) { records.push_back(r); }};
  bool keepOnTop = false;
  WindowWatcher watcher{host, host, visibility, layout, clock, [this] { return keepOnTop; }};
};

TEST_F(WindowWatcherTest, CloseRequestSavesTheWidthAndSlidesOut) {
  EXPECT_TRUE(host.preventClose);
  host.currentBounds = {1420, 0, 1920, 1040};
  host.emitEvent(WindowEvent::close);
  // Bounds from 1420 to 1920 give the saved 500, stored before the slide-out that the 400 ms
  // advance completes.
  EXPECT_EQ(sizes.saved, std::vector<double>{500});
  clock.advance(400);
  EXPECT_FALSE(host.visible);
  EXPECT_EQ(runner.moves.size(), 25u);
  EXPECT_TRUE(records.empty());
}

TEST_F(WindowWatcherTest, ClosePreventionFailureIsLogged) {
  host.failPreventClose = true;
  watcher.enableClosePrevention();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].loggerName, "WindowWatcher");
  EXPECT_EQ(records[0].message, "Failed to set prevent close");
  EXPECT_EQ(records[0].error, "no window");
}

TEST_F(WindowWatcherTest, FocusLossHidesUnlessKeptOnTopOrInTransition) {
  struct Case {
    const char* name;
    bool keepOnTop;
    bool visible;
    bool duringSlideIn;
    bool hides;
  };
  // Focus loss hides only a visible window with keep-on-top off; during a slide-in the busy flag
  // stops it before any visibility check.
  const Case cases[] = {
      {"keep-on-top off", false, true, false, true},
      {"keep-on-top on", true, true, false, false},
      {"already hidden", false, false, false, false},
      {"while sliding in", false, false, true, false},
  };
  for (const Case& c : cases) {
    keepOnTop = c.keepOnTop;
    host.visible = c.visible;
    host.hideCount = 0;
    if (c.duringSlideIn) {
      // 100 ms into the show the transition is still busy, so the blur is ignored and the slide
      // ends with the window visible.
      visibility.setWindowVisible(true);
      clock.advance(100);
      ASSERT_TRUE(visibility.windowTransitionBusy());
    }
    host.emitEvent(WindowEvent::blur);
    clock.advance(400);
    EXPECT_EQ(host.hideCount, c.hides ? 1 : 0) << c.name;
    if (c.duringSlideIn) {
      EXPECT_TRUE(host.visible) << c.name;
    }
  }
}

TEST_F(WindowWatcherTest, FailedHideIsLogged) {
  // Without the slide the hide failure shows at once, so no clock advance is needed.
  settings.slideAnimation = false;
  host.failHide = true;
  host.emitEvent(WindowEvent::blur);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "Failed to close window");
  EXPECT_EQ(records[0].error, "hide failed");
}

TEST_F(WindowWatcherTest, UserMoveRedocksOnceSettledKeepingTheStoredWidth) {
  sizes.width = 400;
  userPlaces({800, 300, 1200, 1340}, WindowEvent::moved);
  clock.advance(200);
  // Each move restarts the 250 ms settle delay, so at 400 ms the window still stands where the
  // user put it.
  userPlaces({900, 320, 1300, 1360}, WindowEvent::moved);  // the drag goes on
  clock.advance(200);
  EXPECT_EQ(host.currentBounds, (Rect{900, 320, 1300, 1360}));
  clock.advance(50);  // 250 ms after the last move
  // 250 ms after the last move the re-dock has begun and is still placing the window.
  EXPECT_TRUE(layout.placementInProgress());
  // The animation's own moves are reported too; they must not start another re-dock.
  host.emitEvent(WindowEvent::moved);
  clock.advance(500);
  EXPECT_EQ(host.currentBounds, (Rect{1520, 0, 1920, 1040}));
  EXPECT_FALSE(layout.placementInProgress());
  // A move alone never saves a width; the re-dock uses the stored 400.
  EXPECT_TRUE(sizes.saved.empty());
  EXPECT_EQ(sizes.width, 400);
}

TEST_F(WindowWatcherTest, UserResizeStoresTheWidthAndRedocks) {
  // The resize stays pending through the following move; after 250 ms the width 1920 − 1420 = 500
  // is saved.
  userPlaces({1420, 0, 1920, 1040}, WindowEvent::resized);
  userPlaces({1420, 0, 1920, 1040}, WindowEvent::moved);
  clock.advance(250);
  EXPECT_EQ(sizes.saved, std::vector<double>{500});
  EXPECT_EQ(host.currentBounds, (Rect{1420, 0, 1920, 1040}));
  EXPECT_TRUE(host.boundsSet.empty());  // already docked at that width: no bounds call
}

TEST_F(WindowWatcherTest, PlacementsOfTheApplicationAreNotTheUsers) {
  // Start-up docks the window (a resize and a move of its own) while it is hidden and shown.
  host.currentBounds = {10, 10, 510, 610};
  sizes.width = 450;
  // The application's own placement: the watcher recognises the resulting bounds as its own, so
  // boundsSet keeps only this one call and nothing is saved.
  window::applyStoredWindowWidth(layout, sizes);
  host.emitEvent(WindowEvent::resized);
  host.emitEvent(WindowEvent::moved);
  clock.advance(300);
  EXPECT_TRUE(sizes.saved.empty());
  EXPECT_EQ(host.boundsSet.size(), 1u);

  // A slide's frames arrive during and after the transition.
  host.visible = false;
  visibility.showOrFocusWindow();
  host.emitEvent(WindowEvent::moved);
  clock.advance(400);
  host.emitEvent(WindowEvent::moved);  // the last frame's report comes late
  clock.advance(300);
  EXPECT_TRUE(sizes.saved.empty());
  // Shown at the stored 450 width: 1920 − 450 = 1470.
  EXPECT_TRUE(window::sameDevicePixels(host.currentBounds, Rect{1470, 0, 1920, 1040}, 1.0));
}

TEST_F(WindowWatcherTest, ShowEventShowsOnlyAHiddenWindow) {
  host.emitEvent(WindowEvent::show);
  // A visible window starts no slide, so the slide generation stays 0.
  EXPECT_EQ(visibility.slideGeneration(), 0);
  host.visible = false;
  host.emitEvent(WindowEvent::show);
  clock.advance(400);
  EXPECT_TRUE(host.visible);
  EXPECT_EQ(runner.showActivateCount, 1);
}

}  // namespace
}  // namespace vellicor::desktop
