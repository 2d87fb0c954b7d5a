#pragma once

#include "core/clock/clock.h"

namespace vellicor::clock {

// The desktop's clock: QDateTime::currentDateTime and precise QTimer single shots. The
// calling thread needs an event loop for delays to finish.
class SystemClock final : public Clock {
 public:
  QDateTime now() const override;
  QFuture<void> delay(int ms) override;
};

}  // namespace vellicor::clock
