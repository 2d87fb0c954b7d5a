#pragma once

#include "core/clock/clock.h"

#include <QCoreApplication>
#include <QPromise>

#include <map>
#include <memory>
#include <vector>

namespace vellicor::clock {

// A clock that moves only when the test advances it. now() starts at the given local time and
// monotonicMs() at 0. Timers and delays fire when advance() reaches them, in due order (equal
// times in the order they were set), each followed by a pass of the event loop so that
// continuations run. A callback may cancel its own or any other timer.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::LocalTime))
      : start_(std::move(start)) {}

  QDateTime now() const override { return start_.addMSecs(elapsed_); }
  std::int64_t monotonicMs() const override { return elapsed_; }

  QFuture<void> delay(int ms) override {
    requested_.push_back(ms);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    add(ms, false, [promise] { promise->finish(); });
    return promise->future();
  }

  std::unique_ptr<TimerHandle> every(int intervalMs, std::function<void()> tick) override {
    return std::make_unique<Handle>(*this, add(intervalMs, true, std::move(tick)));
  }

  std::unique_ptr<TimerHandle> after(int ms, std::function<void()> fire) override {
    return std::make_unique<Handle>(*this, add(ms, false, std::move(fire)));
  }

  // Moves time forward by ms, firing every timer that falls due on the way.
  void advance(std::int64_t ms) {
    const std::int64_t target = elapsed_ + ms;
    QCoreApplication::processEvents();
    while (true) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second->due <= target &&
            (next == timers_.end() || it->second->due < next->second->due)) {
          next = it;
        }
      }
      if (next == timers_.end()) {
        break;
      }
      const std::shared_ptr<Timer> timer = next->second;
      elapsed_ = timer->due;
      if (timer->repeat) {
        timer->due += timer->interval > 0 ? timer->interval : 1;
      } else {
        timers_.erase(next);
      }
      const std::function<void()> call = timer->callback;  // the callback may cancel the timer
      call();
      QCoreApplication::processEvents();
    }
    elapsed_ = target;
  }

  // Sets the wall-clock time; monotonic time and timers stay as they are.
  void setNow(const QDateTime& now) { start_ = now.addMSecs(-elapsed_); }

  std::int64_t elapsedMs() const { return elapsed_; }
  // Every delay asked for so far, in milliseconds, in request order.
  const std::vector<int>& requested() const { return requested_; }
  // Timers and delays still to fire.
  std::size_t activeTimers() const { return timers_.size(); }
  bool idle() const { return timers_.empty(); }

 private:
  struct Timer {
    std::int64_t due;
    int interval;
    bool repeat;
    std::function<void()> callback;
  };

  class Handle final : public TimerHandle {
   public:
    Handle(FakeClock& clock, int id) : clock_(clock), id_(id) {}
    ~Handle() override { clock_.timers_.erase(id_); }

   private:
    FakeClock& clock_;
    int id_;
  };

  int add(int ms, bool repeat, std::function<void()> callback) {
    const int id = nextId_++;
    const int wait = ms < 0 ? 0 : ms;
    timers_[id] =
        std::make_shared<Timer>(Timer{elapsed_ + wait, wait, repeat, std::move(callback)});
    return id;
  }

  QDateTime start_;
  std::int64_t elapsed_ = 0;
  int nextId_ = 0;
  std::map<int, std::shared_ptr<Timer>> timers_;
  std::vector<int> requested_;
};

}  // namespace vellicor::clock
