#pragma once

#include "core/desktop/sleep_wake.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace vellicor::platform::linux_desktop {

// Sleep and wake from logind, the end of the session from signals:
// - org.freedesktop.login1.Manager PrepareForSleep(false) on `bus` (the system bus in the
//   program; tests use a private bus) → "woke_up"; PrepareForSleep(true) → "sleep". Only
//   signals from the owner of the name org.freedesktop.login1 count.
// - SIGTERM and SIGHUP (the session ending, a service manager stopping the program) →
//   "terminate_app", delivered on the event loop.
// `terminateWindow` runs `terminate` (the owner ends the window and the event loop).
// One instance per process: it owns the signal dispositions while it lives and restores the
// previous ones when destroyed. UI thread only.
class LogindSleepWakeMonitor final : public QObject, public desktop::SleepWakeMonitor {
  Q_OBJECT

 public:
  LogindSleepWakeMonitor(QDBusConnection bus, std::function<void()> terminate,
                         QObject* parent = nullptr);
  ~LogindSleepWakeMonitor() override;

  void setHandler(Handler handler) override;
  void terminateWindow() override;

  // Whether the PrepareForSleep subscription was accepted by the bus.
  bool listening() const { return listening_; }

 private slots:
  void prepareForSleep(bool sleeping);

 private:
  void signalArrived();
  void report(const QString& name);

  QDBusConnection bus_;
  std::function<void()> terminate_;
  Handler handler_;
  bool listening_ = false;
  std::unique_ptr<QSocketNotifier> signalNotifier_;
};

}  // namespace vellicor::platform::linux_desktop
