#pragma once

#include "runner/common/edge_monitor_host.h"
#include "runner/common/geometry.h"

#include <cstdint>
#include <optional>

namespace vellicor::runner {

struct EdgeSettings {
  bool onRight = true;            // watch the right edge, else the left edge
  std::int32_t threshold = 4;     // pixels from the edge that count as at the edge
  std::int32_t dwellMs = 120;     // how long the cursor must stay there
  std::int32_t cooldownMs = 800;  // minimum time between two notifications
  friend bool operator==(const EdgeSettings&, const EdgeSettings&) = default;
};

// The screen-edge monitor: decides from cursor moves when the cursor has dwelt at the
// watched edge of the primary screen long enough and then posts the trigger, once per visit,
// no sooner than the cool-down after the previous one. UI thread only; the host must
// outlive the monitor. Distances and limits are compared in 64 bits, so any 32-bit
// threshold is safe; ticks are compared by their unsigned 32-bit difference (wrap-safe).
class EdgeMonitor {
 public:
  explicit EdgeMonitor(EdgeMonitorHost& host) : host_(host) {}
  EdgeMonitor(const EdgeMonitor&) = delete;
  EdgeMonitor& operator=(const EdgeMonitor&) = delete;

  // startEdgeMonitor: stores the settings (also while running, to change side and limits in
  // place), marks the runner window monitored, resets the state and installs the mouse hook
  // when none is installed. Returns whether a hook is installed.
  bool start(const EdgeSettings& settings);
  // stopEdgeMonitor, also run when the window is destroyed: removes the hook, resets the
  // state and forgets the window.
  void stop();

  // One cursor position (from the hook, or from the dwell timer's expiry). Does nothing
  // while no window is monitored.
  void edgeStep(std::int32_t x, std::int32_t y);
  // The dwell timer expired: killDwellTimer, then edgeStep at `cursor` (skipped when the
  // cursor could not be read). A timer that fires before the tick count shows the whole
  // dwell re-arms for the remaining time.
  void onDwellTimer(std::optional<Point> cursor);

  // armed, not in the zone, entry and last-fire ticks 0, dwell timer stopped.
  void resetEdgeState();
  // Stops the dwell timer when a window is monitored and the timer runs.
  void killDwellTimer();

  const EdgeSettings& settings() const { return settings_; }
  bool active() const { return active_; }
  bool hookInstalled() const { return hookInstalled_; }
  bool armed() const { return armed_; }
  bool inZone() const { return inZone_; }
  bool dwellTimerRunning() const { return timerRunning_; }
  std::uint32_t enterTick() const { return enterTick_; }
  std::uint32_t lastFireTick() const { return lastFireTick_; }

  // The corner bands: this many pixels at the top and bottom of the screen never count.
  static constexpr std::int32_t kCornerBand = 24;
  // The band just outside the threshold in which nothing changes.
  static constexpr std::int64_t kHysteresis = 4;

 private:
  void leaveZone();
  void startDwellTimer(std::uint32_t ms);
  void fireCheck(std::uint32_t now);

  EdgeMonitorHost& host_;
  EdgeSettings settings_;
  bool active_ = false;
  bool hookInstalled_ = false;
  bool armed_ = true;
  bool inZone_ = false;
  bool timerRunning_ = false;
  std::uint32_t enterTick_ = 0;
  std::uint32_t lastFireTick_ = 0;
};

}  // namespace vellicor::runner
