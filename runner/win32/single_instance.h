#pragma once
// The single-instance rule: a runner window of kWindowClassName means an instance runs. There is
// no mutex, so two instances started before either has created its window both run.

#include <windows.h>

namespace vellicor::win32 {

// The top-level runner window of a running instance (hidden ones too), or null.
HWND findRunningInstance();

// When an instance runs, posts it kInstanceMessage with kInstanceShow and returns true: the
// caller then exits with code 0. False when no instance was found.
bool signalRunningInstance();

}  // namespace vellicor::win32
