#include "core/startup/arguments.h"
#include "core/startup/delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace vellicor::startup {
namespace {

TEST(ShowWindowOnStart, FromArguments) {
  struct Case {
    QStringList args;
    bool expected;
  } cases[] = {
      {{}, true},
      {{"/startup"}, false},
      {{"-startup"}, false},
      {{"-v", "/startup"}, false},
      {{"--startup"}, true},
      {{"/STARTUP"}, true},
      {{"-Startup"}, true},
      {{"/startup=1"}, true},
      {{"/startup "}, true},
      {{"startup"}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(showWindowOnStartForArguments(c.args), c.expected) << c.args.join(' ').toStdString();
  }
}

TEST(DelayMilliseconds, FinishesOnTheEventLoop) {
  int argc = 1;
  char name[] = "startup_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QElapsedTimer clock;
  clock.start();
  QFuture<void> zero = delayMilliseconds(0);
  QFuture<void> later = delayMilliseconds(30);
  EXPECT_FALSE(zero.isFinished());  // never synchronously
  while (!later.isFinished()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  }
  EXPECT_TRUE(zero.isFinished());
  EXPECT_GE(clock.elapsed(), 29);
}

}  // namespace
}  // namespace vellicor::startup
