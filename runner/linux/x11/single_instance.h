#pragma once

#include "x11/x11_connection.h"

#include <optional>

namespace vellicor::runner::x11 {

// WM_CLASS class of the runner's pop-up window: "VELLICOR-" and the runner's fixed GUID. A
// second start finds the first instance by it, so it never changes.
inline constexpr const char kRunnerWindowClass[] = "VELLICOR-5B3E9C1A-7D24-4F6B-A8E0-2C91D4F7B356";
// WM_CLASS instance part of the same window.
inline constexpr const char kRunnerWindowInstance[] = "vellicor";

// Type of the instance message, the X11 form of kInstanceMessage (0x8582): a ClientMessage of
// format 32 sent to the runner's window, data.l[0] holding the command.
inline constexpr const char kInstanceMessageType[] = "_VELLICOR_INSTANCE_MESSAGE";
// A second instance was started: show yourself (when hidden).
inline constexpr long kInstanceShow = 1;
// Destroy the window; the process ends with code 0.
inline constexpr long kInstanceDestroy = 0x800;

// The runner window of a running instance: a window whose WM_CLASS class is
// kRunnerWindowClass among the root's children and their descendants down to three levels (a
// window manager reparents a mapped window into its frame). Unmapped windows count.
std::optional<XWindow> findRunnerWindow(const X11Connection& x11);

// Sends the instance message with `command` to `window` and flushes; false when the request
// could not be queued.
bool postInstanceMessage(const X11Connection& x11, XWindow window, long command);

// Gives `window` the runner's WM_CLASS (instance kRunnerWindowInstance, class
// kRunnerWindowClass) and waits until the server has it.
void setRunnerWindowClass(const X11Connection& x11, XWindow window);

}  // namespace vellicor::runner::x11
