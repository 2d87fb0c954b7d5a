#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWindow>

namespace vellicor {

// What the runner hands to the application: the pop-up window the views are drawn in (created
// hidden; the application shows it) and the runner's window events. Owned by the runner; lives
// until the event loop has ended. UI thread only.
class RunnerHost : public QObject {
  Q_OBJECT

 public:
  explicit RunnerHost(QWindow* window, QObject* parent = nullptr)
      : QObject(parent), window_(window) {}

  QWindow* window() const { return window_; }

 signals:
  // A second start asked the hidden pop-up to show itself: the window-management "show" event.
  void showRequested();

 private:
  QPointer<QWindow> window_;
};

// The application's entry point, called by the runner on the UI thread once the Qt
// application object exists. `arguments` are the command-line arguments after the program
// name; `host` is the runner's window and events (none in tests that start the application
// without a runner). Runs the start-up sequence; returns false when start-up stopped at a step
// that is not guarded (the runner then exits with code 1).
bool startApplication(const QStringList& arguments, RunnerHost* host = nullptr);

}  // namespace vellicor
