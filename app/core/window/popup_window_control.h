#pragma once

#include <QFuture>

namespace vellicor::window {

// Showing and hiding the pop-up, for the tray, the hotkeys, the screen-edge trigger, the
// window watcher and the views. Implemented by PopupVisibility. UI thread only. The futures
// finish when the transition has ended (a slide: its last frame, or when a newer transition
// took over); they fail when the window service throws.
class PopupWindowControl {
 public:
  virtual ~PopupWindowControl() = default;

  // Focuses the pop-up when it is visible, else shows it (sliding it in when enabled).
  virtual QFuture<void> showOrFocusWindow() = 0;
  virtual QFuture<void> hideWindow() = 0;
  // Hides a visible pop-up, else shows or focuses it.
  virtual QFuture<void> toggleWindow() = 0;
  // True while a show or hide is under way: moves, resizes and focus changes seen meanwhile
  // are the transition's own, and new triggers are dropped.
  virtual bool windowTransitionBusy() const = 0;
};

}  // namespace vellicor::window
