#pragma once

#include <QDateTime>
#include <QFuture>

#include <cstdint>
#include <functional>
#include <memory>

namespace vellicor::clock {

// A running timer; destroying the handle cancels it.
class TimerHandle {
 public:
  virtual ~TimerHandle() = default;
};

// The application's one source of time and timers: every wait, timer and "now" of the core
// (capture's retries and capture time, the window's animations and delays) comes through a
// Clock, so tests move time with FakeClock (testing/fake_clock.h) instead of sleeping. The
// real one is SystemClock. Timers fire on the UI thread's event loop; UI thread only.
class Clock {
 public:
  virtual ~Clock() = default;

  // The local wall-clock time.
  virtual QDateTime now() const = 0;

  // Milliseconds from an arbitrary fixed origin; never goes back, ignores wall-clock changes.
  virtual std::int64_t monotonicMs() const = 0;

  // A future that finishes on the event loop once ms milliseconds have passed (on a later
  // loop pass, never synchronously, for ms <= 0).
  virtual QFuture<void> delay(int ms) = 0;

  // Calls tick every intervalMs until the handle is gone.
  virtual std::unique_ptr<TimerHandle> every(int intervalMs, std::function<void()> tick) = 0;

  // Calls fire once after ms, unless the handle is gone first.
  virtual std::unique_ptr<TimerHandle> after(int ms, std::function<void()> fire) = 0;
};

}  // namespace vellicor::clock
