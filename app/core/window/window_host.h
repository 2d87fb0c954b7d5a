#pragma once

#include "core/window/geometry.h"

#include <vector>

namespace vellicor::window {

// The window-management service for the pop-up: its bounds in the view's logical pixels,
// size limits, visibility, focus and hiding. QtPopupWindow (qt_popup_window.h) is the real
// one. Errors are thrown. UI thread only.
class PopupWindowHost {
 public:
  virtual ~PopupWindowHost() = default;

  virtual Rect bounds() = 0;
  virtual void setBounds(const Rect& bounds) = 0;
  virtual void setMinimumSize(const Size& size) = 0;
  virtual void setMaximumSize(const Size& size) = 0;
  virtual bool isVisible() = 0;
  // Brings the (visible) window to the front with the keyboard focus.
  virtual void focus() = 0;
  virtual void hide() = 0;
  // The device pixel ratio of the window's view at this moment.
  virtual double devicePixelRatio() = 0;
};

// The display-information service. QtDisplayInfo (qt_display_info.h) is the real one; it
// reports the screens Qt knows. Errors are thrown.
class DisplayInfoSource {
 public:
  virtual ~DisplayInfoSource() = default;

  virtual DisplayInfo primaryDisplay() = 0;
  virtual std::vector<DisplayInfo> allDisplays() = 0;
};

}  // namespace vellicor::window
