#pragma once
// The process's one low-level mouse hook (WH_MOUSE_LL): it hands the cursor point of every
// WM_MOUSEMOVE event to a callback on the installing thread and passes every event on.
// UI thread only.

#include <windows.h>

#include <functional>

namespace vellicor::win32 {

using MouseMoveCallback = std::function<void(POINT)>;

// Installs the hook when none is installed (SetWindowsHookExW with the executable's module,
// thread 0) and replaces the callback; true when a hook is installed.
bool installMouseMoveHook(MouseMoveCallback callback);
// Removes the hook if installed and drops the callback.
void removeMouseMoveHook();
bool mouseMoveHookInstalled();

}  // namespace vellicor::win32
