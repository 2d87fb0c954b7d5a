#pragma once

#include "core/clock/clock.h"

#include <QElapsedTimer>

namespace vellicor::clock {

// The desktop's clock: QDateTime::currentDateTime, QElapsedTimer (monotonic) and precise
// QTimers. The composition root owns one and hands it down.
class SystemClock final : public Clock {
 public:
  SystemClock();

  QDateTime now() const override;
  std::int64_t monotonicMs() const override;
  QFuture<void> delay(int ms) override;
  std::unique_ptr<TimerHandle> every(int intervalMs, std::function<void()> tick) override;
  std::unique_ptr<TimerHandle> after(int ms, std::function<void()> fire) override;

 private:
  QElapsedTimer elapsed_;
};

}  // namespace vellicor::clock
