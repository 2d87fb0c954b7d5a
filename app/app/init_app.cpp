/*
 * Runs the start-up steps one after another, each possibly asynchronous, and reports the outcome
 * through one future. initApp turns InitAppSteps into named Step records, wrapping plain calls
 * with `now` so that every step yields a QFuture, and hands them to a shared Sequence. Sequence
 * walks the list in one call while the futures are already finished. When a future is still
 * pending, it resumes at the next index in a continuation on the application object's thread. A
 * failing guarded step is logged and skipped; any other failure puts a StartupError on the promise
 * and ends the walk.
 */
#include "app/init_app.h"

#include "core/logging/error_text.h"
#include "core/logging/logger.h"
#include "core/startup/arguments.h"

#include <QCoreApplication>
#include <QPromise>

#include <exception>
#include <memory>
#include <vector>

namespace vellicor::app {

namespace {

using logging::errorText;

// One named step; `run` may return a future that is already finished or one that finishes later.
struct Step {
  QString name;
  std::function<QFuture<void>()> run;
  bool guarded = false;  // a failure is logged and the sequence goes on
};

// The work runs inside the caller's try block, so an exception it throws reaches runFrom's catch
// directly; the returned future is already finished.
QFuture<void> now(const std::function<void()>& work) {
  work();
  return QtFuture::makeReadyFuture();
}

// Runs steps[index..] one after the other on the UI thread.
class Sequence : public std::enable_shared_from_this<Sequence> {
 public:
  explicit Sequence(std::vector<Step> steps) : steps_(std::move(steps)) { promise_.start(); }

  QFuture<void> future() { return promise_.future(); }

  // Loops as long as steps finish at once. A pending future ends this call, and its continuation
  // resumes at index + 1, so two steps never run at the same time.
  void runFrom(std::size_t index) {
    for (; index < steps_.size(); ++index) {
      const Step& step = steps_[index];
      QFuture<void> pending;
      try {
        pending = step.run();
      } catch (...) {
        if (!failed(step, std::current_exception())) {
          return;
        }
        continue;
      }
      if (!pending.isFinished()) {
        // The continuation holds a shared pointer, which keeps the sequence alive after initApp's
        // local pointer is gone, until the pending step settles.
        auto self = shared_from_this();
        pending.then(QCoreApplication::instance(), [self, index](QFuture<void> done) {
          if (self->settle(index, done)) {
            self->runFrom(index + 1);
          }
        });
        return;
      }
      if (!settle(index, pending)) {
        return;
      }
    }
    promise_.finish();
  }

 private:
  // Whether the sequence goes on after step `index` finished as `done`.
  bool settle(std::size_t index, QFuture<void> done) {
    try {
      // On a future that is already finished this does not block; it rethrows the exception that a
      // failed future holds.
      done.waitForFinished();
    } catch (...) {
      return failed(steps_[index], std::current_exception());
    }
    return true;
  }

  // Returns true when the sequence goes on. The warning names the tray because initApp marks only
  // the tray step as guarded.
  bool failed(const Step& step, const std::exception_ptr& error) {
    if (step.guarded) {
      logging::Logger::named(QStringLiteral("Init"))
          .warning(QStringLiteral("Initializing tray failed: ") + errorText(error));
      return true;
    }
    // The promise is finished here, so false makes every caller return at once instead of running
    // further steps.
    promise_.setException(std::make_exception_ptr(StartupError(step.name, errorText(error))));
    promise_.finish();
    return false;
  }

  std::vector<Step> steps_;
  QPromise<void> promise_;
};

}  // namespace

QFuture<void> initApp(const QStringList& arguments, InitAppSteps s) {
  const bool verbose = logging::rootLevelForArguments(arguments) == logging::Level::all;
  const bool show = startup::showWindowOnStartForArguments(arguments);
  std::vector<Step> steps{
      {QStringLiteral("bindings"), [s] { return now(s.initBindings); }},
      {QStringLiteral("log level"),
       [s, verbose] { return now([&] { s.setRootLogLevel(verbose); }); }},
      {QStringLiteral("persistence"), s.initPersistence},
      {QStringLiteral("plural rules"), [s] { return now(s.installPluralRules); }},
      {QStringLiteral("tray"), s.initTray, true},
      {QStringLiteral("window manager"), s.initWindowManager},
      {QStringLiteral("window width"), s.applyStoredWindowWidth},
      {QStringLiteral("window effect"), s.initWindowEffect},
      {QStringLiteral("show on start"),
       [s, show] { return now([&] { s.setShowWindowOnStart(show); }); }},
      {QStringLiteral("image cache"),
       [s] { return now([&] { s.setImageCacheLimit(kImageCacheBytes); }); }},
      {QStringLiteral("page transition"), [s] { return now(s.setHorizontalSlideTransition); }},
      {QStringLiteral("state container"), s.buildStateContainer},
  };
  // Shared ownership is what lets pending continuations keep the sequence alive after initApp
  // returns.
  auto sequence = std::make_shared<Sequence>(std::move(steps));
  QFuture<void> future = sequence->future();
  // Steps that finish at once all run within this call, before the future is handed back.
  sequence->runFrom(0);
  return future;
}

}  // namespace vellicor::app
