#pragma once

#include "core/state/notifier.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace vellicor::state {

// A notifier whose value changes only through dispatched actions. Actions are reduced one
// at a time, in dispatch order: the next action starts when the previous one's future has
// finished. The reducer gets the value current at its start and returns a future of the next
// value, which is published (when it differs) before the action's own future finishes. A
// reducer that throws, or whose future fails, fails that action's future with the same
// exception, publishes nothing, and the next action still runs. UI thread only; continuations
// of unfinished futures are delivered on the creating thread's event loop. Destroying the
// notifier while an action waits drops that action's continuation; its future and those of
// the queued actions finish as cancelled.
template <typename State, typename Action>
class ReducingNotifier : public Notifier<State> {
 public:
  using Reducer = std::function<QFuture<State>(const State& current, const Action& action)>;

  ReducingNotifier(State initial, Reducer reducer)
      : Notifier<State>(std::move(initial)), reducer_(std::move(reducer)) {}

  QFuture<State> dispatch(Action action) {
    auto pending = std::make_unique<Pending>(std::move(action));
    QFuture<State> result = pending->promise.future();
    pending->promise.start();
    queue_.push_back(std::move(pending));
    if (!running_) {
      runQueue();
    }
    return result;
  }

  // True while an action is being reduced.
  bool busy() const { return running_; }

 private:
  struct Pending {
    explicit Pending(Action a) : action(std::move(a)) {}
    Action action;
    QPromise<State> promise;
  };

  // Runs queued actions until one is still waiting for its future.
  void runQueue() {
    running_ = true;
    while (!queue_.empty()) {
      std::shared_ptr<Pending> current(std::move(queue_.front()));
      queue_.pop_front();
      QFuture<State> future;
      try {
        future = reducer_(this->value(), current->action);
      } catch (...) {
        fail(*current, std::current_exception());
        continue;
      }
      if (!future.isFinished()) {
        // The watcher belongs to this notifier: destroying the notifier with an action in
        // flight drops the continuation instead of running it on a dead object.
        watcher_ = std::make_unique<QFutureWatcher<State>>();
        QObject::connect(watcher_.get(), &QFutureWatcherBase::finished, watcher_.get(),
                         [this, current] {
                           QFuture<State> done = watcher_->future();
                           finish(*current, done);
                           // The watcher cannot be destroyed inside its own signal.
                           watcher_.release()->deleteLater();
                           runQueue();
                         });
        watcher_->setFuture(future);
        return;
      }
      finish(*current, future);
    }
    running_ = false;
  }

  void finish(Pending& pending, QFuture<State>& done) {
    try {
      done.waitForFinished();  // rethrows the reducer's exception
      if (done.resultCount() == 0) {
        throw std::runtime_error("action cancelled");
      }
      State next = done.result();
      this->set(next);
      pending.promise.addResult(std::move(next));
      pending.promise.finish();
    } catch (...) {
      fail(pending, std::current_exception());
    }
  }

  static void fail(Pending& pending, std::exception_ptr error) {
    pending.promise.setException(error);
    pending.promise.finish();
  }

  Reducer reducer_;
  std::deque<std::unique_ptr<Pending>> queue_;
  bool running_ = false;
  std::unique_ptr<QFutureWatcher<State>> watcher_;
};

}  // namespace vellicor::state
