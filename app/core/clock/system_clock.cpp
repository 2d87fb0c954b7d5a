/*
 * Implements Clock on Qt. now() reads the wall clock, monotonic time comes from a QElapsedTimer
 * started in the constructor, and delays are futures of a shared QPromise finished by a
 * single-shot QTimer. every and after return a handle that owns a QTimer, so dropping the handle
 * stops it. Negative intervals are clamped to 0, and all timers are precise.
 */
#include "core/clock/system_clock.h"

#include <QPromise>
#include <QTimer>

namespace vellicor::clock {
namespace {

class QtTimerHandle final : public TimerHandle {
 public:
  // The QTimer is owned by value, so destroying the handle destroys the timer and its callback can
  // no longer run.
  QtTimerHandle(int ms, bool repeat, std::function<void()> callback) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(!repeat);
    timer_.setInterval(ms < 0 ? 0 : ms);
    QObject::connect(&timer_, &QTimer::timeout, [callback = std::move(callback)] { callback(); });
    timer_.start();
  }

 private:
  QTimer timer_;
};

}  // namespace

SystemClock::SystemClock() {
  elapsed_.start();
}

QDateTime SystemClock::now() const {
  return QDateTime::currentDateTime();
}

std::int64_t SystemClock::monotonicMs() const {
  return elapsed_.elapsed();
}

QFuture<void> SystemClock::delay(int ms) {
  // The lambda holds the shared promise until the timer fires. A 0 ms delay still goes through the
  // event loop, so it never finishes synchronously.
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QTimer::singleShot(ms < 0 ? 0 : ms, Qt::PreciseTimer, [promise] { promise->finish(); });
  return promise->future();
}

std::unique_ptr<TimerHandle> SystemClock::every(int intervalMs, std::function<void()> tick) {
  return std::make_unique<QtTimerHandle>(intervalMs, true, std::move(tick));
}

std::unique_ptr<TimerHandle> SystemClock::after(int ms, std::function<void()> fire) {
  return std::make_unique<QtTimerHandle>(ms, false, std::move(fire));
}

}  // namespace vellicor::clock
