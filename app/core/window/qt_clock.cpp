/*
 * Backs the Clock interface with Qt. monotonicMs reads a QElapsedTimer started at construction.
 * every and after return a handle that owns a running QTimer, so the timer stops when that handle
 * is destroyed.
 */
#include "core/window/qt_clock.h"

#include <QTimer>

namespace vellicor::window {
namespace {

class QtTimerHandle final : public TimerHandle {
 public:
  QtTimerHandle(int ms, bool repeat, std::function<void()> callback) {
    // PreciseTimer asks for millisecond accuracy instead of Qt's default coarse timer, which may
    // drift by a few percent.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(!repeat);
    timer_.setInterval(ms);
    // The callback is moved into the lambda. A repeating timer keeps firing until the handle is
    // destroyed.
    QObject::connect(&timer_, &QTimer::timeout, [callback = std::move(callback)] { callback(); });
    timer_.start();
  }

 private:
  QTimer timer_;
};

}  // namespace

QtClock::QtClock() {
  elapsed_.start();
}

std::int64_t QtClock::monotonicMs() {
  return elapsed_.elapsed();
}

std::unique_ptr<TimerHandle> QtClock::every(int intervalMs, std::function<void()> tick) {
  return std::make_unique<QtTimerHandle>(intervalMs, true, std::move(tick));
}

std::unique_ptr<TimerHandle> QtClock::after(int ms, std::function<void()> fire) {
  return std::make_unique<QtTimerHandle>(ms, false, std::move(fire));
}

}  // namespace vellicor::window
