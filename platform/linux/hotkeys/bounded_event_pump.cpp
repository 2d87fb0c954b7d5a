/*
 * pump() calls the handler up to kBatch times in a row and stops at the first false. Only a batch
 * used up in full asks schedule() for another turn. schedule() queues one zero-delay timer and
 * uses scheduled_ so that repeated requests before it fires collapse into one.
 */
#include "hotkeys/bounded_event_pump.h"

#include <QTimer>

namespace vellicor::platform::linux_desktop {

BoundedEventPump::BoundedEventPump(std::function<bool()> handleOne, QObject* parent)
    : QObject(parent), handleOne_(std::move(handleOne)) {}

void BoundedEventPump::pump() {
  for (int handled = 0; handled < kBatch; ++handled) {
    if (!handleOne_()) {
      return;
    }
  }
  schedule();
}

void BoundedEventPump::schedule() {
  if (scheduled_) {
    return;
  }
  scheduled_ = true;
  // With `this` as context, the timer is dropped if the pump is destroyed first. The flag is
  // cleared before pump() so that pump() can schedule again.
  QTimer::singleShot(0, this, [this] {
    scheduled_ = false;
    pump();
  });
}

}  // namespace vellicor::platform::linux_desktop
