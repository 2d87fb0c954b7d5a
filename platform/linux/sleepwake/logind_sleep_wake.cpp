/*
 * Turns logind's PrepareForSleep signal into the handler's "sleep" (argument true) or "woke_up"
 * (false), and runs the terminate callback when asked.
 */
#include "platform/linux/sleepwake/logind_sleep_wake.h"

namespace vellicor::platform::linux_desktop {
namespace {

constexpr auto kService = "org.freedesktop.login1";
constexpr auto kPath = "/org/freedesktop/login1";
constexpr auto kInterface = "org.freedesktop.login1.Manager";

}  // namespace

LogindSleepWakeMonitor::LogindSleepWakeMonitor(QDBusConnection bus, std::function<void()> terminate,
                                               QObject* parent)
    : QObject(parent), bus_(std::move(bus)), terminate_(std::move(terminate)) {
  // Subscribes only on a connected bus, and naming kService means only signals from that name's
  // owner match; listening_ records whether the bus took the subscription.
  listening_ = bus_.isConnected() &&
               bus_.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                            QString::fromLatin1(kInterface), QStringLiteral("PrepareForSleep"),
                            this, SLOT(prepareForSleep(bool)));
}

LogindSleepWakeMonitor::~LogindSleepWakeMonitor() {
  // Unsubscribes with the same arguments, and only when the subscription was made.
  if (listening_) {
    bus_.disconnect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                    QString::fromLatin1(kInterface), QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
  }
}

void LogindSleepWakeMonitor::setHandler(Handler handler) {
  handler_ = std::move(handler);
}

void LogindSleepWakeMonitor::terminateWindow() {
  if (terminate_) {
    terminate_();
  }
}

void LogindSleepWakeMonitor::prepareForSleep(bool sleeping) {
  report(sleeping ? QStringLiteral("sleep") : QStringLiteral("woke_up"));
}

void LogindSleepWakeMonitor::report(const QString& name) {
  // Events that arrive before a handler is set are dropped.
  if (handler_) {
    handler_(name);
  }
}

}  // namespace vellicor::platform::linux_desktop
