#include "core/clock/system_clock.h"

#include <QPromise>
#include <QTimer>

#include <memory>

namespace vellicor::clock {

QDateTime SystemClock::now() const {
  return QDateTime::currentDateTime();
}

QFuture<void> SystemClock::delay(int ms) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QTimer::singleShot(ms < 0 ? 0 : ms, Qt::PreciseTimer, [promise] { promise->finish(); });
  return promise->future();
}

}  // namespace vellicor::clock
