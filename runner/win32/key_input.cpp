#include "key_input.h"

#include <windows.h>

#include <vector>

namespace vellicor::win32 {

bool isKeyHeld(int virtualKey) {
  return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

std::size_t sendKeyInputs(std::span<const runner::KeyInput> inputs) {
  if (inputs.empty()) {
    return 0;
  }
  std::vector<INPUT> events;
  events.reserve(inputs.size());
  for (const runner::KeyInput& key : inputs) {
    INPUT event{};
    event.type = INPUT_KEYBOARD;
    event.ki.wVk = key.virtualKey;
    event.ki.dwFlags =
        (key.release ? KEYEVENTF_KEYUP : 0) | (key.extended ? KEYEVENTF_EXTENDEDKEY : 0);
    events.push_back(event);
  }
  return SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

}  // namespace vellicor::win32
