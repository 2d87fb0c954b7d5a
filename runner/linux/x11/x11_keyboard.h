#pragma once

#include "x11/x11_connection.h"

#include <cstdint>

namespace vellicor::runner::x11 {

// The keyboard seen through Windows virtual-key codes, the codes the paste-key planner speaks:
// Control (generic, left, right), Shift, Alt and the Windows (Super) keys of both sides, and V.
// Held state comes from XQueryKeymap, key events go out through XTest. A virtual key maps to
// the keycode of its keysym in the current keymap (Control_L, Control_R, Shift_L, Shift_R,
// Alt_L, Alt_R, Super_L, Super_R, v), or to the evdev key + 8 when the keymap lacks it. The
// generic Control key is held when either Control key is, and presses the left one.
// `x11` must outlive the keyboard. UI thread only.
class X11Keyboard {
 public:
  explicit X11Keyboard(const X11Connection& x11);

  // False without the XTest extension (no key can be sent then).
  bool canSend() const { return hasXTest_; }

  bool isKeyHeld(std::uint16_t virtualKey) const;
  // Queues one synthetic press or release; false for a key without keycode or without XTest.
  bool sendKey(std::uint16_t virtualKey, bool release) const;
  // Sends the queued events and waits until the server has handled them.
  void flush() const;

  // The X keycode of a virtual key; 0 for a key outside the list above.
  unsigned keycodeFor(std::uint16_t virtualKey) const;

 private:
  const X11Connection& x11_;
  bool hasXTest_ = false;
};

}  // namespace vellicor::runner::x11
