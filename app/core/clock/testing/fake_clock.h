#pragma once

#include "core/clock/clock.h"

#include <QCoreApplication>
#include <QPromise>

#include <map>
#include <memory>
#include <vector>

namespace vellicor::clock {

// A clock that moves only when the test advances it. now() starts at the given local time;
// delays finish when advance() reaches their due time, in due order (equal times in request
// order), each followed by a pass of the event loop so that continuations run.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::LocalTime))
      : start_(std::move(start)) {}

  QDateTime now() const override { return start_.addMSecs(elapsed_); }

  QFuture<void> delay(int ms) override {
    requested_.push_back(ms);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    pending_.emplace(elapsed_ + (ms < 0 ? 0 : ms), promise);
    return promise->future();
  }

  // Moves time forward by ms, finishing every delay that falls due on the way.
  void advance(long long ms) {
    const long long target = elapsed_ + ms;
    QCoreApplication::processEvents();
    while (!pending_.empty() && pending_.begin()->first <= target) {
      const auto due = pending_.begin();
      elapsed_ = due->first;
      const std::shared_ptr<QPromise<void>> promise = due->second;
      pending_.erase(due);
      promise->finish();
      QCoreApplication::processEvents();
    }
    elapsed_ = target;
  }

  // Sets the wall-clock time without finishing any delay.
  void setNow(const QDateTime& now) { start_ = now.addMSecs(-elapsed_); }

  long long elapsedMs() const { return elapsed_; }
  // Every delay asked for so far, in milliseconds, in request order.
  const std::vector<int>& requested() const { return requested_; }
  bool idle() const { return pending_.empty(); }

 private:
  QDateTime start_;
  long long elapsed_ = 0;
  std::multimap<long long, std::shared_ptr<QPromise<void>>> pending_;
  std::vector<int> requested_;
};

}  // namespace vellicor::clock
