/*
 * Tests the notifier's publishing, unsubscribing and changes to the listeners during delivery. It
 * also tests the reducing notifier's strict dispatch order with delayed, ready and throwing
 * reducers, failures confined to their own action, unchanged values that are not published, and
 * destruction while an action waits. Asynchronous tests first create the shared application object
 * so timers and watcher signals have an event loop.
 */
#include "core/state/reducing_notifier.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vellicor::state {
namespace {

// Creates the application object once for the whole test program; argc and argv are static because
// QCoreApplication keeps references to them.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "state_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Spins the event loop, waking at least every 50 ms, until the future is finished, so timers and
// watcher continuations get to run.
template <typename T>
void waitFor(const QFuture<T>& future) {
  while (!future.isFinished()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
}

TEST(Notifier, PublishesOnlyWhenTheValueDiffers) {
  Notifier<int> n(1);
  std::vector<int> seen;
  auto sub = n.listen([&](const int& v) { seen.push_back(v); });
  EXPECT_FALSE(n.set(1));
  EXPECT_TRUE(n.set(2));
  EXPECT_FALSE(n.set(2));
  EXPECT_TRUE(n.set(1));
  EXPECT_EQ(seen, (std::vector<int>{2, 1}));
  sub.reset();
  n.set(5);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(n.value(), 5);
}

TEST(Notifier, ListenersAddedOrRemovedDuringNotification) {
  Notifier<int> n(0);
  std::vector<std::string> calls;
  Notifier<int>::Subscription second;
  Notifier<int>::Subscription late;
  auto first = n.listen([&](const int& v) {
    calls.push_back("first " + std::to_string(v));
    // The second listener was registered after the first, so removing it here skips it within this
    // same delivery.
    second.reset();  // removed before its turn: not called
    if (v == 1) {
      // Added while 1 is being delivered, this listener's id is at or above the bound taken before
      // that delivery, so the first value it hears is 2.
      late = n.listen([&](const int& w) { calls.push_back("late " + std::to_string(w)); });
    }
  });
  second = n.listen([&](const int&) { calls.push_back("second"); });
  n.set(1);
  n.set(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
}

struct Step {
  std::string name;
  int delayMs = -1;  // -1: finishes at once
  bool throws = false;
};

TEST(ReducingNotifier, ActionsRunOneAtATimeInDispatchOrder) {
  app();
  std::vector<std::string> log;
  ReducingNotifier<std::vector<std::string>, Step> n(
      {}, [&](const std::vector<std::string>& current, const Step& step) {
        log.push_back("start " + step.name + " after " + std::to_string(current.size()));
        if (step.throws) {
          throw std::runtime_error("reducer failed: " + step.name);
        }
        auto next = current;
        next.push_back(step.name);
        if (step.delayMs < 0) {
          return QtFuture::makeReadyFuture(next);
        }
        auto promise = std::make_shared<QPromise<std::vector<std::string>>>();
        promise->start();
        QTimer::singleShot(step.delayMs, [promise, next, &log, step] {
          log.push_back("end " + step.name);
          promise->addResult(next);
          promise->finish();
        });
        return promise->future();
      });
  std::vector<std::vector<std::string>> published;
  auto sub = n.listen([&](const auto& v) { published.push_back(v); });

  // a waits 30 ms, b throws, c waits 5 ms and d is ready. Each starts only after the one before it
  // finished, so b and c both see one element and d sees a and c but not b.
  auto a = n.dispatch({"a", 30});
  auto b = n.dispatch({"b", -1, true});
  auto c = n.dispatch({"c", 5});
  auto d = n.dispatch({"d"});
  EXPECT_TRUE(n.busy());
  waitFor(d);

  EXPECT_EQ(log, (std::vector<std::string>{"start a after 0", "end a", "start b after 1",
                                           "start c after 1", "end c", "start d after 2"}));
  EXPECT_EQ(a.result(), (std::vector<std::string>{"a"}));
  EXPECT_THROW(b.waitForFinished(), std::runtime_error);
  EXPECT_EQ(d.result(), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(published.size(), 3u);
  EXPECT_FALSE(n.busy());
}

TEST(ReducingNotifier, FailedFutureFailsOnlyItsAction) {
  app();
  ReducingNotifier<int, int> n(0, [](const int& current, const int& delta) {
    if (delta < 0) {
      auto promise = std::make_shared<QPromise<int>>();
      promise->start();
      QTimer::singleShot(1, [promise] {
        promise->setException(std::make_exception_ptr(std::invalid_argument("negative")));
        promise->finish();
      });
      return promise->future();
    }
    return QtFuture::makeReadyFuture(current + delta);
  });
  auto a = n.dispatch(1);
  auto b = n.dispatch(-1);
  auto c = n.dispatch(2);
  waitFor(c);
  EXPECT_EQ(a.result(), 1);
  EXPECT_THROW(b.waitForFinished(), std::invalid_argument);
  EXPECT_EQ(c.result(), 3);
  EXPECT_EQ(n.value(), 3);
}

TEST(ReducingNotifier, UnchangedValueIsNotPublished) {
  int calls = 0;
  ReducingNotifier<int, int> n(
      7, [](const int&, const int& v) { return QtFuture::makeReadyFuture(v); });
  auto sub = n.listen([&](const int&) { ++calls; });
  // The first dispatch leaves 7 unchanged and the third repeats 8, so only the second publishes.
  n.dispatch(7);
  n.dispatch(8);
  n.dispatch(8);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vellicor::state

namespace vellicor::state {
namespace {

TEST(ReducingNotifier, DestroyedWhileAnActionWaits) {
  app();
  auto promise = std::make_shared<QPromise<int>>();
  promise->start();
  QFuture<int> waiting;
  QFuture<int> queued;
  {
    ReducingNotifier<int, int> n(0, [&](const int&, const int& v) {
      return v == 1 ? promise->future() : QtFuture::makeReadyFuture(v);
    });
    waiting = n.dispatch(1);
    queued = n.dispatch(2);
  }
  promise->addResult(5);
  promise->finish();
  QCoreApplication::processEvents();
  EXPECT_TRUE(queued.isFinished());
  EXPECT_TRUE(queued.isCanceled());
  EXPECT_EQ(waiting.resultCount(), 0);
}

}  // namespace
}  // namespace vellicor::state
