#pragma once

#include <functional>

namespace vellicor::window {

// The window-management service's events for the pop-up.
enum class WindowEvent {
  show,     // a second start asked the hidden pop-up to show itself
  close,    // a close request (frame button, Alt+F4) while close prevention is on
  blur,     // the window lost the keyboard focus
  focus,    // the window got the keyboard focus
  resized,  // the window's size changed
  moved,    // the window's position changed
};

// Reports the pop-up's window events and switches close prevention. UI thread only.
class WindowEventSource {
 public:
  using Listener = std::function<void(WindowEvent)>;

  virtual ~WindowEventSource() = default;

  // Replaces the listener; an empty one drops the events.
  virtual void setEventListener(Listener listener) = 0;
  // On: a close request becomes a close event and the window stays. Throws on failure.
  virtual void setPreventClose(bool prevent) = 0;
};

}  // namespace vellicor::window
