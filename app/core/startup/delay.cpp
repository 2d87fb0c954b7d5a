/*
 * Turns a single-shot timer into a future; the lambda's shared pointer keeps the promise alive
 * until the timer fires.
 */
#include "core/startup/delay.h"

#include <QPromise>
#include <QTimer>

#include <memory>

namespace vellicor::startup {

QFuture<void> delayMilliseconds(int ms) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QTimer::singleShot(ms < 0 ? 0 : ms, Qt::PreciseTimer, [promise] { promise->finish(); });
  return promise->future();
}

}  // namespace vellicor::startup
