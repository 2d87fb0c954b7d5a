/*
 * Turns cursor positions into edge triggers. For each position, edgeStep decides whether the
 * cursor is in the edge zone, starts the dwell timer on entry, and calls fireCheck once the dwell
 * has passed. fireCheck then disarms until leaveZone or resetEdgeState re-arms.
 */
#include "runner/common/edge_monitor.h"

namespace vellicor::runner {
namespace {

// Milliseconds from `from` to `now` across a wrap of the tick counter.
std::int64_t elapsed(std::uint32_t now, std::uint32_t from) {
  // The unsigned subtraction wraps: now 5 and from 0xFFFFFFFB give 10.
  return static_cast<std::uint32_t>(now - from);
}

}  // namespace

bool EdgeMonitor::start(const EdgeSettings& settings) {
  settings_ = settings;
  // active_ is set before resetEdgeState because killDwellTimer only acts while the monitor is
  // active.
  active_ = true;
  resetEdgeState();
  if (!hookInstalled_) {
    hookInstalled_ = host_.installMouseHook();
  }
  return hookInstalled_;
}

void EdgeMonitor::stop() {
  if (hookInstalled_) {
    host_.removeMouseHook();
    hookInstalled_ = false;
  }
  // Runs before active_ is cleared so that a running dwell timer is still killed.
  resetEdgeState();
  active_ = false;
}

void EdgeMonitor::resetEdgeState() {
  armed_ = true;
  inZone_ = false;
  enterTick_ = 0;
  lastFireTick_ = 0;
  killDwellTimer();
}

void EdgeMonitor::killDwellTimer() {
  if (active_ && timerRunning_) {
    host_.stopDwellTimer();
    timerRunning_ = false;
  }
}

void EdgeMonitor::startDwellTimer(std::uint32_t ms) {
  killDwellTimer();
  timerRunning_ = host_.startDwellTimer(ms);
}

void EdgeMonitor::leaveZone() {
  inZone_ = false;
  armed_ = true;
  enterTick_ = 0;
  killDwellTimer();
}

void EdgeMonitor::onDwellTimer(std::optional<Point> cursor) {
  killDwellTimer();
  if (cursor) {
    edgeStep(cursor->x, cursor->y);
  }
}

void EdgeMonitor::edgeStep(std::int32_t x, std::int32_t y) {
  if (!active_) {
    return;
  }
  const Size screen = host_.primaryScreenSize();
  const std::uint32_t now = host_.tickCount();
  // With a height of 1080, only y from 24 to 1055 counts; positions in the corner bands leave the
  // zone.
  if (y < kCornerBand || std::int64_t{y} >= std::int64_t{screen.height} - kCornerBand) {
    leaveZone();
    return;
  }
  // On the right edge of a 1920-wide screen the edge is x 1919, so x 1916 is 3 pixels away.
  const std::int64_t edge = settings_.onRight ? std::int64_t{screen.width} - 1 : 0;
  const std::int64_t distance = x >= edge ? x - edge : edge - x;
  const std::int64_t threshold = settings_.threshold;
  if (distance > threshold) {
    // With threshold 4, distances 5 to 8 keep the current state; 9 or more leaves the zone.
    if (distance > threshold + kHysteresis) {
      leaveZone();
    }
    return;
  }
  const std::int64_t dwell = settings_.dwellMs;
  if (!inZone_) {
    enterTick_ = now;
    inZone_ = true;
    // A dwell of zero or less skips the timer and goes straight to fireCheck on entry.
    if (dwell > 0) {
      startDwellTimer(static_cast<std::uint32_t>(dwell));
      return;  // no time has passed yet
    }
  } else if (dwell > 0 && elapsed(now, enterTick_) < dwell) {
    // Still dwelling. A timer that already expired (early: the tick count is coarse)
    // is started again for the time that is left, so the visit still fires on its own.
    if (!timerRunning_) {
      startDwellTimer(static_cast<std::uint32_t>(dwell - elapsed(now, enterTick_)));
    }
    return;
  }
  fireCheck(now);
}

void EdgeMonitor::fireCheck(std::uint32_t now) {
  if (!armed_) {
    return;
  }
  if (elapsed(now, lastFireTick_) < std::int64_t{settings_.cooldownMs}) {
    return;
  }
  // Stays disarmed until the cursor leaves the zone, so one visit fires once.
  armed_ = false;
  lastFireTick_ = now;
  killDwellTimer();
  host_.postEdgeTrigger();
}

}  // namespace vellicor::runner
