#pragma once
// Keyboard state and synthetic keystrokes for the paste simulation.

#include "runner/common/key_input.h"

#include <cstddef>
#include <span>

namespace vellicor::win32 {

// GetAsyncKeyState reports the key down (most significant bit).
bool isKeyHeld(int virtualKey);

// The inputs as INPUT_KEYBOARD (scan code, time and extra information 0) in one SendInput
// call; the number of inputs it inserted.
std::size_t sendKeyInputs(std::span<const runner::KeyInput> inputs);

}  // namespace vellicor::win32
