#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace vellicor::window {

// A running timer; destroying the handle cancels it.
class TimerHandle {
 public:
  virtual ~TimerHandle() = default;
};

// Time for the window services: a monotonic millisecond clock and timers on the UI thread's
// event loop. The real one is QtClock (qt_clock.h); tests use FakeClock (testing/).
class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds from an arbitrary fixed origin; never goes back, ignores wall-clock changes.
  virtual std::int64_t monotonicMs() = 0;

  // Calls tick every intervalMs until the handle is gone.
  virtual std::unique_ptr<TimerHandle> every(int intervalMs, std::function<void()> tick) = 0;

  // Calls fire once after ms, unless the handle is gone first.
  virtual std::unique_ptr<TimerHandle> after(int ms, std::function<void()> fire) = 0;
};

}  // namespace vellicor::window
