/*
 * Puts the edge monitor's host calls onto Win32. Tick counts and the screen size come straight
 * from the system. The dwell timer and the trigger message go to whatever window `window_` returns
 * at the moment of each call. The low-level mouse hook passes each move to the monitor.
 * `hookOwner_` records whether this object's install succeeded, so the destructor removes the hook
 * only in that case.
 */
#include "win32_edge_monitor_host.h"

#include "mouse_hook.h"
#include "runner/common/runner_messages.h"

namespace vellicor::win32 {

Win32EdgeMonitorHost::~Win32EdgeMonitorHost() {
  if (hookOwner_) {
    removeMouseMoveHook();
  }
}

std::uint32_t Win32EdgeMonitorHost::tickCount() {
  return GetTickCount();
}

runner::Size Win32EdgeMonitorHost::primaryScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool Win32EdgeMonitorHost::startDwellTimer(std::uint32_t ms) {
  // With no window, no timer is started and the answer is false. Calling SetTimer again with the
  // same window and kDwellTimerId replaces the running timer instead of adding a second one.
  HWND window = window_();
  return window != nullptr && SetTimer(window, runner::kDwellTimerId, ms, nullptr) != 0;
}

void Win32EdgeMonitorHost::stopDwellTimer() {
  if (HWND window = window_()) {
    KillTimer(window, runner::kDwellTimerId);
  }
}

void Win32EdgeMonitorHost::postEdgeTrigger() {
  if (HWND window = window_()) {
    PostMessageW(window, runner::kEdgeTriggerMessage, 0, 0);
  }
}

bool Win32EdgeMonitorHost::installMouseHook() {
  // The pointer is copied into the hook's lambda at install time, so a later setMonitor does not
  // reach a hook that is already installed. A null monitor makes the hook drop every move.
  runner::EdgeMonitor* monitor = monitor_;
  hookOwner_ = installMouseMoveHook([monitor](POINT point) {
    if (monitor != nullptr) {
      monitor->edgeStep(point.x, point.y);
    }
  });
  return hookOwner_;
}

void Win32EdgeMonitorHost::removeMouseHook() {
  // This runs whatever hookOwner_ says, and afterwards the destructor no longer removes the hook.
  removeMouseMoveHook();
  hookOwner_ = false;
}

}  // namespace vellicor::win32
