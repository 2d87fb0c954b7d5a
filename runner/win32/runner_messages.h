#pragma once
// The runner window's class name and title. The class name is a contract between instances:
// a second instance finds the first by it and talks to it with runner::kInstanceMessage
// (runner/common/runner_messages.h).

#include "runner/common/runner_messages.h"

namespace vellicor::win32 {

// Never changes: the single-instance rule finds a running instance by this name.
inline constexpr wchar_t kWindowClassName[] = L"VELLICOR-5B3E9C1A-7D24-4F6B-A8E0-2C91D4F7B356";

inline constexpr wchar_t kWindowTitle[] = L"Vellicor";

}  // namespace vellicor::win32
