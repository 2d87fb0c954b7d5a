#pragma once

#include "x11/x11_connection.h"

#include <array>
#include <cstdint>
#include <optional>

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

  // While it lives, the server handles only this connection's requests (a server grab), so
  // no other program's key events come between reading the held keys and the keys sent; the
  // held keys are read once, when it begins. Ends with the server released.
  class HeldBackInput {
   public:
    explicit HeldBackInput(const X11Keyboard& keyboard);
    ~HeldBackInput();
    HeldBackInput(const HeldBackInput&) = delete;
    HeldBackInput& operator=(const HeldBackInput&) = delete;

   private:
    const X11Keyboard& keyboard_;
  };

 private:
  std::array<char, 32> keymap() const;

  const X11Connection& x11_;
  bool hasXTest_ = false;
  // The keymap read when input was held back; none otherwise.
  mutable std::optional<std::array<char, 32>> heldBackKeymap_;
};

}  // namespace vellicor::runner::x11
