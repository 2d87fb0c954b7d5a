#pragma once

#include "runner/common/geometry.h"

#include <cstdint>

namespace vellicor::runner {

// What the screen-edge monitor needs from the platform: the tick source, the primary screen,
// the dwell timer of the runner window, the trigger post and the system-wide mouse hook.
// Called on the UI thread only; nothing here throws.
class EdgeMonitorHost {
 public:
  virtual ~EdgeMonitorHost() = default;

  // GetTickCount: milliseconds, wrapping at 2^32.
  virtual std::uint32_t tickCount() = 0;
  // GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN).
  virtual Size primaryScreenSize() = 0;
  // SetTimer(window, kDwellTimerId, ms); true when the timer runs. Its expiry must reach
  // EdgeMonitor::onDwellTimer. Never called while the timer runs (the monitor stops it first).
  virtual bool startDwellTimer(std::uint32_t ms) = 0;
  // KillTimer(window, kDwellTimerId).
  virtual void stopDwellTimer() = 0;
  // PostMessageW(window, kEdgeTriggerMessage, 0, 0); the window then sends "edgeTrigger"
  // (sendEdgeTrigger) after AllowSetForegroundWindow for its own process.
  virtual void postEdgeTrigger() = 0;
  // SetWindowsHookExW(WH_MOUSE_LL, ...) whose moves reach EdgeMonitor::edgeStep; true when
  // installed. Called only while no hook is installed.
  virtual bool installMouseHook() = 0;
  // UnhookWindowsHookEx of the installed hook.
  virtual void removeMouseHook() = 0;
};

}  // namespace vellicor::runner
