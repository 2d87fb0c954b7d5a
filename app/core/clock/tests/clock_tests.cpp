/*
 * Checks both clocks. SystemClock runs on a real event loop: delays of 0 or negative ms finish
 * only on a later loop pass, and timers stop once their handles are reset. FakeClock moves only
 * through advance(), which fires due delays and timers in time order, with ties in request order.
 * Its callbacks may cancel other timers, and setNow shifts the wall clock without touching
 * monotonic time.
 */
#include "core/clock/system_clock.h"
#include "core/clock/testing/fake_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellicor::clock {
namespace {

// Every test calls this first, because QTimer and future continuations need an application object.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "clock_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

TEST(SystemClock, DelaysFinishOnTheEventLoopNotBefore) {
  app();
  SystemClock clock;
  QElapsedTimer elapsed;
  elapsed.start();
  QFuture<void> zero = clock.delay(0);
  QFuture<void> negative = clock.delay(-5);
  QFuture<void> later = clock.delay(30);
  EXPECT_FALSE(zero.isFinished());  // never synchronously
  EXPECT_FALSE(negative.isFinished());
  while (!later.isFinished()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  EXPECT_TRUE(zero.isFinished());
  EXPECT_TRUE(negative.isFinished());
  // 29 rather than 30 leaves a millisecond of slack.
  EXPECT_GE(elapsed.elapsed(), 29);
  EXPECT_LE(qAbs(clock.now().msecsTo(QDateTime::currentDateTime())), 1000);
  EXPECT_GE(clock.monotonicMs(), 29);
}

TEST(SystemClock, TimersFireUntilTheirHandleIsGone) {
  app();
  SystemClock clock;
  int ticks = 0;
  int fired = 0;
  int cancelled = 0;
  auto every = clock.every(5, [&] { ++ticks; });
  auto once = clock.after(5, [&] { ++fired; });
  auto gone = clock.after(5, [&] { ++cancelled; });
  // The handle is dropped before any event is processed, so this timer never fires.
  gone.reset();
  QFuture<void> wait = clock.delay(60);
  while (!wait.isFinished()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  every.reset();
  const int seen = ticks;
  wait = clock.delay(30);
  while (!wait.isFinished()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  // 60 ms at a 5 ms interval should give well over 2 ticks; 2 is a loose lower bound.
  EXPECT_GE(seen, 2);
  // No tick arrives after the handle is reset.
  EXPECT_EQ(ticks, seen);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
}

TEST(FakeClock, AdvanceFinishesDueDelaysInOrderAndMovesNow) {
  app();
  const QDateTime start(QDate(2025, 3, 7), QTime(9, 5, 2), Qt::LocalTime);
  FakeClock clock(start);
  std::vector<int> order;
  const auto note = [&](QFuture<void> f, int tag) {
    // The continuation is bound to the application object, so it runs in the processEvents call
    // that advance makes after each firing.
    f.then(QCoreApplication::instance(), [&order, tag] { order.push_back(tag); });
  };
  note(clock.delay(200), 200);
  note(clock.delay(100), 100);
  note(clock.delay(100), 101);  // same due time: request order
  note(clock.delay(0), 0);
  EXPECT_TRUE(order.empty());  // nothing before time moves

  clock.advance(150);
  // At 150 ms the 0, 100 and 101 delays fire; the 200 ms delay still waits, so the clock is not
  // idle.
  EXPECT_EQ(order, (std::vector<int>{0, 100, 101}));
  EXPECT_EQ(clock.now(), start.addMSecs(150));
  EXPECT_FALSE(clock.idle());

  clock.advance(50);
  EXPECT_EQ(order, (std::vector<int>{0, 100, 101, 200}));
  EXPECT_TRUE(clock.idle());
  // requested() keeps the raw milliseconds in call order.
  EXPECT_EQ(clock.requested(), (std::vector<int>{200, 100, 100, 0}));

  // Timers and delays share one order; a callback may cancel another timer.
  std::vector<std::string> fired;
  std::unique_ptr<TimerHandle> second;
  auto ticker = clock.every(100, [&] { fired.push_back("tick"); });
  auto first = clock.after(150, [&] {
    fired.push_back("first");
    second.reset();
  });
  second = clock.after(160, [&] { fired.push_back("second"); });
  note(clock.delay(120), 120);
  // From t=200 the due times are tick 300, delay 320, first 350, second 360 and tick 400. first
  // cancels second, so the ticks and first fire and time ends at 450. The next tick, at 500, stays
  // pending until the ticker handle is reset.
  clock.advance(250);
  EXPECT_EQ(fired, (std::vector<std::string>{"tick", "first", "tick"}));
  EXPECT_EQ(order.back(), 120);
  EXPECT_EQ(clock.monotonicMs(), 450);
  ticker.reset();
  EXPECT_TRUE(clock.idle());

  const QDateTime moved(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime);
  clock.setNow(moved);
  EXPECT_EQ(clock.now(), moved);
  clock.advance(1000);
  // setNow sets the start to moved minus 450 ms, so advancing 1000 ms puts now() at moved plus one
  // second.
  EXPECT_EQ(clock.now(), moved.addSecs(1));
}

}  // namespace
}  // namespace vellicor::clock
