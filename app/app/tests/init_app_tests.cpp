/*
 * Tests initApp, which runs the start-up steps handed to it as InitAppSteps callbacks, against a
 * Recorder whose callbacks log their names and can throw or return a future finished later on the
 * event loop. The tests check that the steps run in order and that a pending future holds the
 * later steps back. They check that only exact -v or --verbose turn logging verbose and only exact
 * -startup or /startup keep the window hidden. They check that a failing tray gives one warning
 * while start-up goes on, and that a failure in the window manager, persistence or state container
 * step ends the returned future with a StartupError naming that step.
 */
#include "app/init_app.h"

#include "core/logging/logger.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPromise>

#include <stdexcept>

namespace vellicor::app {
namespace {

// Every step records its name; `failing` names the step that throws, `pending` one whose
// future finishes later on the event loop.
struct Recorder {
  QStringList calls;
  QString failing;
  QString pending;
  bool verbose = false;
  bool showWindow = true;
  std::int64_t cacheBytes = 0;

  // The name is recorded before the throw, so a failing step still shows in calls. A pending step
  // returns a started promise whose finish is queued, so its future completes only once the event
  // loop runs.
  QFuture<void> step(const QString& name) {
    calls.append(name);
    if (name == failing) {
      throw std::runtime_error((name + " broke").toStdString());
    }
    if (name == pending) {
      // The shared_ptr keeps the promise alive inside the queued lambda after step has returned.
      auto promise = std::make_shared<QPromise<void>>();
      promise->start();
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [promise] { promise->finish(); }, Qt::QueuedConnection);
      return promise->future();
    }
    return QtFuture::makeReadyFuture();
  }

  // Only the callbacks that return step's future hand it to initApp; the others drop it, so making
  // one of them pending holds nothing back.
  InitAppSteps steps() {
    return {
        .initBindings = [this] { step("bindings"); },
        .setRootLogLevel =
            [this](bool v) {
              verbose = v;
              step("log level");
            },
        .initPersistence = [this] { return step("persistence"); },
        .installPluralRules = [this] { step("plural rules"); },
        .initTray = [this] { return step("tray"); },
        .initWindowManager = [this] { return step("window manager"); },
        .applyStoredWindowWidth = [this] { return step("window width"); },
        .initWindowEffect = [this] { return step("window effect"); },
        .setShowWindowOnStart =
            [this](bool show) {
              showWindow = show;
              step("show on start");
            },
        .setImageCacheLimit =
            [this](std::int64_t bytes) {
              cacheBytes = bytes;
              step("image cache");
            },
        .setHorizontalSlideTransition = [this] { step("page transition"); },
        .buildStateContainer = [this] { return step("state container"); },
    };
  }
};

const QStringList kAllSteps{
    "bindings",      "log level",      "persistence",     "plural rules",
    "tray",          "window manager", "window width",    "window effect",
    "show on start", "image cache",    "page transition", "state container"};

// Pumps the event loop, where the queued promise finish and initApp's continuations run;
// waitForFinished alone would not run them.
void finish(QFuture<void> future) {
  while (!future.isFinished()) {
    QCoreApplication::processEvents();
  }
}

TEST(InitApp, RunsTheTwelveStepsInOrderAndAwaitsEach) {
  Recorder recorder;
  recorder.pending = "persistence";
  // With persistence pending, the next check proves initApp returns after persistence and runs no
  // further step until events are processed.
  QFuture<void> done = initApp({"--verbose", "/startup"}, recorder.steps());
  EXPECT_EQ(recorder.calls, QStringList({"bindings", "log level", "persistence"}));
  finish(done);
  EXPECT_EQ(recorder.calls, kAllSteps);
  EXPECT_TRUE(recorder.verbose);
  EXPECT_FALSE(recorder.showWindow);
  // 209'715'200 is 200 × 1024 × 1024, the byte limit passed to setImageCacheLimit.
  EXPECT_EQ(recorder.cacheBytes, 209'715'200);
  EXPECT_NO_THROW(done.waitForFinished());
}

TEST(InitApp, ArgumentsCountOnlyAsWholeExactWords) {
  struct Case {
    QStringList arguments;
    bool verbose;
    bool showWindow;
  };
  // Case variants, extra or missing dashes, an "=1" suffix or a trailing space must all leave both
  // settings at their defaults.
  const Case cases[] = {
      {{}, false, true},
      {{"-v"}, true, true},
      {{"--verbose"}, true, true},
      {{"-V", "--Verbose", "-verbose", "---verbose"}, false, true},
      {{"-startup"}, false, false},
      {{"/startup"}, false, false},
      {{"--startup", "/STARTUP", "-startup=1", "/startup "}, false, true},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    finish(initApp(c.arguments, recorder.steps()));
    EXPECT_EQ(recorder.verbose, c.verbose) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(recorder.showWindow, c.showWindow) << c.arguments.join(' ').toStdString();
  }
}

TEST(InitApp, AFailingTrayIsLoggedOnceAndStartUpGoesOn) {
  QStringList lines;
  // Collects each log record as "logger LEVEL message" while the listener is in scope.
  logging::ScopedRecordListener listener([&](const logging::LogRecord& r) {
    lines.append(r.loggerName + " " + logging::levelName(r.level) + " " + r.message);
  });
  Recorder recorder;
  recorder.failing = "tray";
  QFuture<void> done = initApp({}, recorder.steps());
  finish(done);
  EXPECT_NO_THROW(done.waitForFinished());
  EXPECT_EQ(recorder.calls, kAllSteps);
  EXPECT_EQ(lines, QStringList({"Init WARNING Initializing tray failed: tray broke"}));
}

TEST(InitApp, AnUnguardedFailureStopsStartUpAtThatStep) {
  for (const QString& failing :
       {QString("window manager"), QString("persistence"), QString("state container")}) {
    Recorder recorder;
    recorder.failing = failing;
    QFuture<void> done = initApp({}, recorder.steps());
    finish(done);
    EXPECT_EQ(recorder.calls.last(), failing);
    // waitForFinished rethrows the exception stored in the future, so reaching ADD_FAILURE means
    // start-up ended without an error.
    try {
      done.waitForFinished();
      ADD_FAILURE() << "start-up went on after " << failing.toStdString();
    } catch (const StartupError& error) {
      EXPECT_EQ(error.step(), failing);
      EXPECT_EQ(std::string(error.what()), (failing + " broke").toStdString());
    }
  }
}

}  // namespace
}  // namespace vellicor::app

int main(int argc, char** argv) {
  // A QCoreApplication instance is needed, because step queues the promise finish on it and finish
  // processes its events.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
