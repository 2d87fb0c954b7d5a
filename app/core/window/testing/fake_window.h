/*
 * Test doubles for the window layer: a window host that records bounds, size limits, focus and
 * hide calls and can emit window events; a display source; a width store; and a runner window API
 * whose futures are already finished. When FakeRunnerWindowApi points at a FakeWindowHost, runner
 * moves and shows change that same host, so tests see runner calls and window-service calls on one
 * shared window. Each fail flag makes the matching call throw or return a failed future.
 */
#pragma once

#include "core/history/future_utils.h"
#include "core/runner_api/runner_api.h"
#include "core/window/window_events.h"
#include "core/window/window_host.h"
#include "core/window/window_size_store.h"

#include <QCoreApplication>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vellicor::window::testing {

// A window that records what it is asked to do; bounds and visibility are set directly.
class FakeWindowHost : public PopupWindowHost, public WindowEventSource {
 public:
  // Given as left, top, right, bottom: 500 wide and 600 tall at (10, 10).
  Rect currentBounds{10, 10, 510, 610};
  bool visible = false;
  double dpr = 1.0;
  // These flags make hide or setPreventClose throw std::runtime_error, for error-path tests.
  bool failHide = false;
  bool failPreventClose = false;
  bool preventClose = false;

  // Every call is appended, so tests can check both the last value and the sequence.
  std::vector<Rect> boundsSet;
  std::vector<Size> minimumSizes;
  std::vector<Size> maximumSizes;
  int focusCount = 0;
  int hideCount = 0;
  Listener listener;

  Rect bounds() override { return currentBounds; }
  void setBounds(const Rect& r) override {
    boundsSet.push_back(r);
    currentBounds = r;
  }
  void setMinimumSize(const Size& s) override { minimumSizes.push_back(s); }
  void setMaximumSize(const Size& s) override { maximumSizes.push_back(s); }
  bool isVisible() override { return visible; }
  void focus() override { ++focusCount; }
  // A failing hide throws before counting or changing visibility, so the host stays visible.
  void hide() override {
    if (failHide) {
      throw std::runtime_error("hide failed");
    }
    ++hideCount;
    visible = false;
  }
  double devicePixelRatio() override { return dpr; }

  void setEventListener(Listener l) override { listener = std::move(l); }
  void setPreventClose(bool prevent) override {
    if (failPreventClose) {
      throw std::runtime_error("no window");
    }
    preventClose = prevent;
  }
  // Delivers an event the way the real window would. Without a listener the event is dropped.
  void emitEvent(WindowEvent event) {
    if (listener) {
      listener(event);
    }
  }
};

class FakeDisplays : public DisplayInfoSource {
 public:
  // Starts with a 1920 x 1080 primary at scale 1 whose work area is 40 pixels shorter.
  std::vector<DisplayInfo> displays;  // the first is the primary
  bool fail = false;

  FakeDisplays() {
    DisplayInfo primary;
    primary.scaleFactor = 1.0;
    primary.size = {1920, 1080};
    primary.visiblePosition = Point{0, 0};
    primary.visibleSize = Size{1920, 1040};
    displays.push_back(primary);
  }

  DisplayInfo primaryDisplay() override {
    // An emptied list also throws, since there is no front to return. allDisplays then answers an
    // empty vector.
    if (fail || displays.empty()) {
      throw std::runtime_error("displays unavailable");
    }
    return displays.front();
  }
  std::vector<DisplayInfo> allDisplays() override {
    if (fail) {
      throw std::runtime_error("displays unavailable");
    }
    return displays;
  }
};

class FakeWindowSizeStore : public WindowSizeStore {
 public:
  bool onRight = true;
  std::optional<double> width;
  bool failSave = false;
  std::vector<double> saved;

  bool loadWindowOnRight() override { return onRight; }
  std::optional<double> loadWindowWidth() override { return width; }
  // A failed save records nothing and keeps the previous width.
  void saveWindowWidth(double w) override {
    if (failSave) {
      throw std::runtime_error("save failed");
    }
    saved.push_back(w);
    width = w;
  }
};

// The runner's window methods: answers at once (or fails); records the calls. The window it
// moves is `window` when set (moveWindowNA puts the origin there, showActivate shows it).
class FakeRunnerWindowApi : public runner_api::RunnerWindowApi {
 public:
  struct Move {
    double x, y, scaleFactor;
  };
  struct EdgeStart {
    bool onRight;
    int threshold, dwellMs, cooldownMs;
  };

  FakeWindowHost* window = nullptr;
  // Packed frame borders returned by getDwmBounds; 0 unpacks to no borders.
  std::int64_t dwmBounds = 0;
  bool failDwmBounds = false;
  bool failShowActivate = false;
  bool edgeStartReply = true;
  bool failEdgeStart = false;
  bool failEdgeStop = false;
  double dprAfterShow = 0;  // > 0: the window's DPR changes when shown

  std::vector<Move> moves;
  int showActivateCount = 0;
  std::vector<EdgeStart> edgeStarts;
  int edgeStops = 0;

  // Builds an already-failed future that carries a std::runtime_error, so a caller sees the error
  // as soon as it waits.
  template <typename T>
  static QFuture<T> fail(const char* what) {
    return history::failedFuture<T>(std::make_exception_ptr(std::runtime_error(what)));
  }

  QFuture<bool> centerWindow() override { return history::readyFuture(true); }
  QFuture<std::int64_t> getDwmBounds() override {
    if (failDwmBounds) {
      return fail<std::int64_t>("getDwmBounds failed");
    }
    return history::readyFuture(dwmBounds);
  }
  // The move is recorded even without a window. With one, the origin moves to (x, y) and the size
  // is kept, e.g. {10, 10, 510, 610} moved to (0, 0) becomes {0, 0, 500, 600]. scaleFactor is only
  // recorded.
  QFuture<bool> moveWindowNA(double x, double y, double scaleFactor) override {
    moves.push_back({x, y, scaleFactor});
    if (window != nullptr) {
      const Rect r = window->currentBounds;
      window->currentBounds = {x, y, x + r.width(), y + r.height()};
    }
    return history::readyFuture(true);
  }
  // The call is counted before the failure check, so a failed call still shows in
  // showActivateCount. On success the window becomes visible and, when dprAfterShow is set, takes
  // that DPR, like a window that lands on a display of another scale.
  QFuture<bool> showActivate() override {
    ++showActivateCount;
    if (failShowActivate) {
      return fail<bool>("showActivate failed");
    }
    if (window != nullptr) {
      window->visible = true;
      if (dprAfterShow > 0) {
        window->dpr = dprAfterShow;
      }
    }
    return history::readyFuture(true);
  }
  QFuture<bool> setFrameChanged() override { return history::readyFuture(true); }
  QFuture<bool> setDmwBorderColor(std::int64_t) override { return history::readyFuture(true); }
  // The arguments are recorded even when the call fails. edgeStartReply is the answer of a
  // successful call.
  QFuture<bool> startEdgeMonitor(bool onRight, int threshold, int dwellMs,
                                 int cooldownMs) override {
    edgeStarts.push_back({onRight, threshold, dwellMs, cooldownMs});
    if (failEdgeStart) {
      return fail<bool>("startEdgeMonitor failed");
    }
    return history::readyFuture(edgeStartReply);
  }
  QFuture<bool> stopEdgeMonitor() override {
    ++edgeStops;
    if (failEdgeStop) {
      return fail<bool>("stopEdgeMonitor failed");
    }
    return history::readyFuture(true);
  }
};

}  // namespace vellicor::window::testing
