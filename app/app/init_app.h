#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace vellicor::app {

// The image cache of the views: 200 MiB of decoded images (the toolkit's own default is 100).
inline constexpr std::int64_t kImageCacheBytes = 209'715'200;

// A start-up step that failed outside the tray's guard: start-up stops there and the root view
// is not mounted.
class StartupError : public std::runtime_error {
 public:
  StartupError(QString step, const QString& error)
      : std::runtime_error(error.toStdString()), step_(std::move(step)) {}
  const QString& step() const { return step_; }

 private:
  QString step_;
};

// The steps of the start-up sequence, in their order. Each is awaited before the next; a step
// that throws (or whose future fails) stops the sequence, except initTray, whose failure is
// logged as a WARNING "Initializing tray failed: <error>" on logger Init. The container fills
// them with the real services; tests record them.
struct InitAppSteps {
  std::function<void()> initBindings;                                // 1
  std::function<void(bool verbose)> setRootLogLevel;                 // 2
  std::function<QFuture<void>()> initPersistence;                    // 3
  std::function<void()> installPluralRules;                          // 4
  std::function<QFuture<void>()> initTray;                           // 5
  std::function<QFuture<void>()> initWindowManager;                  // 6
  std::function<QFuture<void>()> applyStoredWindowWidth;             // 7
  std::function<QFuture<void>()> initWindowEffect;                   // 8
  std::function<void(bool showWindowOnStart)> setShowWindowOnStart;  // 9
  std::function<void(std::int64_t bytes)> setImageCacheLimit;        // 10
  std::function<void()> setHorizontalSlideTransition;                // 11
  std::function<QFuture<void>()> buildStateContainer;                // 12
};

// Runs the steps for `arguments` (the command line after the program name). The future
// finishes on the UI thread once the state container is built, or fails with StartupError
// naming the step that stopped it. The steps must stay valid until it finishes.
QFuture<void> initApp(const QStringList& arguments, InitAppSteps steps);

}  // namespace vellicor::app
