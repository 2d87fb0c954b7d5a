#include "single_instance.h"

#include "runner_messages.h"

namespace vellicor::win32 {

HWND findRunningInstance() {
  HWND window = FindWindowExW(nullptr, nullptr, kWindowClassName, nullptr);
  return window != nullptr && IsWindow(window) ? window : nullptr;
}

bool signalRunningInstance() {
  HWND window = findRunningInstance();
  if (window == nullptr) {
    return false;
  }
  PostMessageW(window, runner::kInstanceMessage, runner::kInstanceShowParam, 0);
  return true;
}

}  // namespace vellicor::win32
