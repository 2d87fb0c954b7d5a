#pragma once
// Keyboard state and synthetic keystrokes for the paste simulation.

#include <windows.h>

#include <span>

namespace vellicor::win32 {

struct KeyStroke {
  WORD virtualKey = 0;
  bool release = false;
};

// GetAsyncKeyState reports the key down (most significant bit).
bool isKeyHeld(int virtualKey);

// VK_LWIN, VK_RWIN, VK_RCONTROL and VK_RMENU are sent with KEYEVENTF_EXTENDEDKEY.
bool isExtendedKey(WORD virtualKey);

// The strokes as INPUT_KEYBOARD inputs (scan code, time and extra information 0) in one
// SendInput call; true when every input was inserted.
bool sendKeyStrokes(std::span<const KeyStroke> strokes);

}  // namespace vellicor::win32
