#include "key_input.h"

#include <vector>

namespace vellicor::win32 {

bool isKeyHeld(int virtualKey) {
  return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

bool isExtendedKey(WORD virtualKey) {
  return virtualKey == VK_LWIN || virtualKey == VK_RWIN || virtualKey == VK_RCONTROL ||
         virtualKey == VK_RMENU;
}

bool sendKeyStrokes(std::span<const KeyStroke> strokes) {
  std::vector<INPUT> inputs;
  inputs.reserve(strokes.size());
  for (const KeyStroke& stroke : strokes) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = stroke.virtualKey;
    input.ki.dwFlags = (stroke.release ? KEYEVENTF_KEYUP : 0) |
                       (isExtendedKey(stroke.virtualKey) ? KEYEVENTF_EXTENDEDKEY : 0);
    inputs.push_back(input);
  }
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return sent == inputs.size();
}

}  // namespace vellicor::win32
