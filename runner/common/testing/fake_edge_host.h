#pragma once

#include "runner/common/edge_monitor_host.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vellicor::runner::testing {

// An edge-monitor host with a settable tick count, a 1920 x 1080 primary screen and a
// recorded dwell timer, trigger posts and hook.
class FakeEdgeHost : public EdgeMonitorHost {
 public:
  std::uint32_t tickCount() override { return now; }
  Size primaryScreenSize() override { return screen; }
  bool startDwellTimer(std::uint32_t ms) override {
    timerStarts.push_back(ms);
    timerRunning = timerWorks;
    return timerWorks;
  }
  void stopDwellTimer() override {
    ++timerStops;
    timerRunning = false;
  }
  void postEdgeTrigger() override { ++triggers; }
  bool installMouseHook() override {
    ++hookInstalls;
    hookInstalled = hookWorks;
    return hookWorks;
  }
  void removeMouseHook() override {
    ++hookRemovals;
    hookInstalled = false;
  }

  std::uint32_t now = 1000;
  Size screen{1920, 1080};
  bool timerWorks = true;
  bool hookWorks = true;

  std::vector<std::uint32_t> timerStarts;
  int timerStops = 0;
  bool timerRunning = false;
  int triggers = 0;
  int hookInstalls = 0;
  int hookRemovals = 0;
  bool hookInstalled = false;
};

}  // namespace vellicor::runner::testing
