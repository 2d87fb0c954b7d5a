#pragma once

#include "core/clock/clock.h"
#include "core/history/future_utils.h"
#include "core/runner_api/runner_api.h"
#include "core/settings/settings_side_effects.h"
#include "core/window/popup_window_control.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace vellicor::desktop {

// The screen-edge trigger, application side: starts, restarts and stops the runner's edge
// monitor to follow the settings, and turns the runner's "edgeTrigger" calls into
// showOrFocusWindow, at most once every 600 ms (monotonic clock) and never during a
// show/hide transition.
//
// Logger "EdgeTriggerHelper". Every dependency must outlive the helper. UI thread only.
class EdgeTriggerHelper final : public settings::EdgeTriggerConfigurator {
 public:
  static constexpr int kThreshold = 1;
  static constexpr int kDwellMs = 200;
  static constexpr int kCooldownMs = 800;
  static constexpr std::int64_t kGateMs = 600;

  // Installs the receiver of the runner's "edgeTrigger" calls.
  using InstallHandler = std::function<void(runner_api::EdgeTriggerHandler)>;

  EdgeTriggerHelper(runner_api::RunnerWindowApi& runner, window::PopupWindowControl& popup,
                    clock::Clock& clock, InstallHandler installHandler);
  EdgeTriggerHelper(const EdgeTriggerHelper&) = delete;
  EdgeTriggerHelper& operator=(const EdgeTriggerHelper&) = delete;
  ~EdgeTriggerHelper() override;

  // Installs the call handler once; stops the monitor when disabled (only when it runs);
  // starts it when enabled and not running or running on the other side. Channel failures are
  // logged; the future does not fail for them.
  QFuture<void> configureEdgeTrigger(bool enabled, bool onRight) override;

  // The runner's "edgeTrigger".
  void handleEdgeTrigger();

  bool edgeMonitorActive() const { return active_; }

 private:
  void installEdgeTriggerHandler();
  QFuture<bool> requestEdgeMonitorStart(bool onRight);
  void requestEdgeMonitorStop();

  runner_api::RunnerWindowApi& runner_;
  window::PopupWindowControl& popup_;
  clock::Clock& clock_;
  InstallHandler installHandler_;
  bool handlerInstalled_ = false;
  bool active_ = false;
  std::optional<bool> side_;
  std::optional<std::int64_t> lastTriggerMs_;
  history::Lifetime lifetime_;
};

}  // namespace vellicor::desktop
