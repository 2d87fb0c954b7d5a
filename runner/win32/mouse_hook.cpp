#include "mouse_hook.h"

#include "handles.h"

namespace vellicor::win32 {

namespace {

HookHandle& hook() {
  static HookHandle installed;
  return installed;
}

MouseMoveCallback& callback() {
  static MouseMoveCallback current;
  return current;
}

LRESULT CALLBACK mouseHookProcedure(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == WM_MOUSEMOVE && lParam != 0 && callback()) {
    const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    callback()(event->pt);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool installMouseMoveHook(MouseMoveCallback newCallback) {
  callback() = std::move(newCallback);
  if (!hook()) {
    hook().reset(SetWindowsHookExW(WH_MOUSE_LL, mouseHookProcedure, GetModuleHandleW(nullptr), 0));
  }
  return static_cast<bool>(hook());
}

void removeMouseMoveHook() {
  hook().reset();
  callback() = nullptr;
}

bool mouseMoveHookInstalled() {
  return static_cast<bool>(hook());
}

}  // namespace vellicor::win32
