#pragma once
// The screen-edge monitor's host with Win32 calls: GetTickCount, the primary screen, timer
// kDwellTimerId of the runner window, kEdgeTriggerMessage and the process's low-level mouse
// hook, whose moves go to the monitor. UI thread only.

#include "runner/common/edge_monitor.h"

#include <windows.h>

#include <functional>

namespace vellicor::win32 {

class Win32EdgeMonitorHost final : public runner::EdgeMonitorHost {
 public:
  // window gives the runner window's handle, null while there is none.
  explicit Win32EdgeMonitorHost(std::function<HWND()> window) : window_(std::move(window)) {}
  ~Win32EdgeMonitorHost() override;
  Win32EdgeMonitorHost(const Win32EdgeMonitorHost&) = delete;
  Win32EdgeMonitorHost& operator=(const Win32EdgeMonitorHost&) = delete;

  // The monitor that receives the hook's moves; must be set before the hook is installed.
  void setMonitor(runner::EdgeMonitor* monitor) { monitor_ = monitor; }

  std::uint32_t tickCount() override;
  runner::Size primaryScreenSize() override;
  bool startDwellTimer(std::uint32_t ms) override;
  void stopDwellTimer() override;
  void postEdgeTrigger() override;
  bool installMouseHook() override;
  void removeMouseHook() override;

 private:
  std::function<HWND()> window_;
  runner::EdgeMonitor* monitor_ = nullptr;
  bool hookOwner_ = false;
};

}  // namespace vellicor::win32
