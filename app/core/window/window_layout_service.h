#pragma once

#include "core/clock/clock.h"
#include "core/history/future_utils.h"
#include "core/runner_api/runner_api.h"
#include "core/settings/settings_side_effects.h"
#include "core/window/geometry.h"
#include "core/window/window_host.h"
#include "core/window/window_size_store.h"

#include <QFuture>

#include <cstdint>
#include <memory>
#include <optional>

namespace vellicor::window {

// Docks the pop-up at the left or right edge of the primary display's work area, at full
// work-area height and the user's width (280 ... 650, stored under "window_width"), and
// re-docks it when its width or side changes. The runner supplies the invisible frame
// borders (getDwmBounds; a failed reply counts as no borders).
//
// Every dependency must outlive the service. UI thread only. Futures finish on the UI
// thread; callbacks still pending when the service is destroyed are dropped.
class WindowLayoutService final : public settings::WindowBoundsUpdater {
 public:
  static constexpr int kBoundsAnimationMs = 200;
  static constexpr int kFrameIntervalMs = 16;

  WindowLayoutService(PopupWindowHost& window, DisplayInfoSource& displays,
                      runner_api::RunnerWindowApi& runner, WindowSizeStore& sizes,
                      clock::Clock& clock);
  WindowLayoutService(const WindowLayoutService&) = delete;
  WindowLayoutService& operator=(const WindowLayoutService&) = delete;
  ~WindowLayoutService() override;

  // Docks the window on the stored side (`loadWindowOnRight`) with `width` (none: the
  // current width), within the width limits, and sets the size limits 280 / 650 x the docked
  // height. Nothing happens when the window already sits there (compared in whole device
  // pixels). `animate` moves it there over kBoundsAnimationMs; a newer call replaces a
  // running animation. Fails when the window service throws.
  QFuture<void> updateWindowBounds(std::optional<double> width, bool animate) override;

  // Stores size.width under "window_width". Throws when the preference cannot be written.
  void saveWindowSize(const Size& size);
  // The size of the window's current bounds.
  Size getWindowSize();

  // The border bytes of the runner's getDwmBounds; none on a failed or missing reply.
  QFuture<FrameBorders> frameBorders();
  // The docked rectangle on the primary display for this side and width (not clamped to
  // the limits: callers pass a width within them).
  Rect dockedBounds(const FrameBorders& borders, bool onRight, double width);
  // True when a window at r would be off every display (so a slide to it cannot be seen
  // ending on another screen). A display error is logged on "TrayHelper" and answers true.
  bool canSlideTo(const Rect& r);

  // Placement bookkeeping for the window watcher: true while a bounds animation of this
  // service runs, and whether `current` is where this service (or a slide) last put the
  // window, so that the moves the application itself makes are not taken for the user's.
  bool placementInProgress() const { return animation_ != nullptr; }
  bool isOwnPlacement(const Rect& current);
  void notePlaced(const Rect& bounds) { lastPlaced_ = bounds; }
  // Stops a running bounds animation where it is (a slide takes over the window).
  void cancelBoundsAnimation();

  PopupWindowHost& window() { return window_; }
  DisplayInfoSource& displays() { return displays_; }
  runner_api::RunnerWindowApi& runner() { return runner_; }
  clock::Clock& clock() { return clock_; }

 private:
  struct Animation;
  void applyDocked(const Rect& docked, bool animate, std::shared_ptr<QPromise<void>> done);
  void animationStep();

  PopupWindowHost& window_;
  DisplayInfoSource& displays_;
  runner_api::RunnerWindowApi& runner_;
  WindowSizeStore& sizes_;
  clock::Clock& clock_;
  std::optional<Rect> lastPlaced_;
  std::unique_ptr<Animation> animation_;
  history::Lifetime lifetime_;
};

// Start-up: docks the window with the stored "window_width" (400 when none is stored),
// without animation.
QFuture<void> applyStoredWindowWidth(WindowLayoutService& layout, WindowSizeStore& sizes);

}  // namespace vellicor::window
