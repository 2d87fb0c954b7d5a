#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>

#include <map>
#include <memory>

namespace vellicor::clipboard {

// A clock whose delays finish only when the test advances time.
class FakeTimer {
 public:
  QFuture<void> delay(int ms) {
    requested_.push_back(ms);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    pending_.emplace(now_ + ms, promise);
    return promise->future();
  }

  // Moves the clock forward, finishing every delay that falls due, in time order, and lets
  // the continuations run.
  void advance(int ms) {
    const long long target = now_ + ms;
    QCoreApplication::processEvents();
    while (!pending_.empty() && pending_.begin()->first <= target) {
      auto it = pending_.begin();
      now_ = it->first;
      auto promise = it->second;
      pending_.erase(it);
      promise->finish();
      QCoreApplication::processEvents();
    }
    now_ = target;
  }

  long long now() const { return now_; }
  const std::vector<int>& requested() const { return requested_; }
  bool idle() const { return pending_.empty(); }

 private:
  long long now_ = 0;
  std::multimap<long long, std::shared_ptr<QPromise<void>>> pending_;
  std::vector<int> requested_;
};

}  // namespace vellicor::clipboard
