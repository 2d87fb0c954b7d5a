#pragma once

#include <QDateTime>
#include <QFuture>

namespace vellicor::clock {

// The time source and timer of the code beneath capture: every wait and every "now" there
// comes through one Clock, so tests move time with a fake instead of sleeping. The real one
// is SystemClock; testing/fake_clock.h is the fake. UI thread only.
class Clock {
 public:
  virtual ~Clock() = default;

  // The local wall-clock time.
  virtual QDateTime now() const = 0;

  // A future that finishes on the calling thread's event loop once ms milliseconds have
  // passed (on a later loop pass, never synchronously, for ms <= 0).
  virtual QFuture<void> delay(int ms) = 0;
};

}  // namespace vellicor::clock
