#pragma once

#include "core/window/clock.h"

#include <QElapsedTimer>

namespace vellicor::window {

// Clock on QElapsedTimer (monotonic) and QTimer. UI thread only.
class QtClock final : public Clock {
 public:
  QtClock();

  std::int64_t monotonicMs() override;
  std::unique_ptr<TimerHandle> every(int intervalMs, std::function<void()> tick) override;
  std::unique_ptr<TimerHandle> after(int ms, std::function<void()> fire) override;

 private:
  QElapsedTimer elapsed_;
};

}  // namespace vellicor::window
