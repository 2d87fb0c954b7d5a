#pragma once

#include "core/desktop/sleep_wake.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace vellicor::platform::linux_desktop {

// Sleep and wake from logind: org.freedesktop.login1.Manager PrepareForSleep(false) on `bus`
// (the system bus in the program; tests use a private bus) → "woke_up"; PrepareForSleep(true)
// → "sleep". Only signals from the owner of the name org.freedesktop.login1 count. The end of
// the session (SIGTERM, SIGHUP) is the runner's: it ends the event loop in order.
// `terminateWindow` runs `terminate` (the owner ends the window and the event loop).
// UI thread only.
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
  void report(const QString& name);

  QDBusConnection bus_;
  std::function<void()> terminate_;
  Handler handler_;
  bool listening_ = false;
};

}  // namespace vellicor::platform::linux_desktop
