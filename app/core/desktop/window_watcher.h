#pragma once

#include "core/clock/clock.h"
#include "core/history/future_utils.h"
#include "core/window/popup_window_control.h"
#include "core/window/window_events.h"
#include "core/window/window_layout_service.h"

#include <functional>
#include <memory>

namespace vellicor::desktop {

// The pop-up's window events: a "show" from a second start brings the hidden pop-up up; a
// close request saves the width and hides it instead of closing; losing the focus hides it
// unless keep-on-top is on; a move by the user re-docks it, a resize by the user stores the
// new width and re-docks it. X11 has no end-of-drag event, so moves and resizes are acted on
// once they have been quiet for kSettleMs. Moves and resizes made by the layout service or a
// show/hide transition are not the user's and are ignored.
//
// Logger "WindowWatcher". Every dependency must outlive the watcher. UI thread only.
class WindowWatcher {
 public:
  static constexpr int kSettleMs = 250;
  using KeepOnTop = std::function<bool()>;

  WindowWatcher(window::WindowEventSource& events, window::PopupWindowHost& window,
                window::PopupWindowControl& popup, window::WindowLayoutService& layout,
                clock::Clock& clock, KeepOnTop keepOnTop);
  ~WindowWatcher();
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;

  // After the first frame: close requests become "close" events. A failure is logged as
  // "Failed to set prevent close".
  void enableClosePrevention();

  void handleWindowEvent(window::WindowEvent event);

 private:
  void handleWindowClose();
  void handleWindowBlur();
  void userGeometryChanged(bool resized);
  void settled();
  void hideLogged();

  window::WindowEventSource& events_;
  window::PopupWindowHost& window_;
  window::PopupWindowControl& popup_;
  window::WindowLayoutService& layout_;
  clock::Clock& clock_;
  KeepOnTop keepOnTop_;
  bool resizePending_ = false;
  std::unique_ptr<clock::TimerHandle> settle_;
  history::Lifetime lifetime_;
};

}  // namespace vellicor::desktop
