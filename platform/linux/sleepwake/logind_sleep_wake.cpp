#include "platform/linux/sleepwake/logind_sleep_wake.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace vellicor::platform::linux_desktop {
namespace {

constexpr auto kService = "org.freedesktop.login1";
constexpr auto kPath = "/org/freedesktop/login1";
constexpr auto kInterface = "org.freedesktop.login1.Manager";

// A signal handler may only write to a descriptor: the write end of the self-pipe lives here,
// the one piece of process state a handler can reach.
int signalPipe[2] = {-1, -1};
struct sigaction previousTerm {};
struct sigaction previousHup {};

void onTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

LogindSleepWakeMonitor::LogindSleepWakeMonitor(QDBusConnection bus, std::function<void()> terminate,
                                               QObject* parent)
    : QObject(parent), bus_(std::move(bus)), terminate_(std::move(terminate)) {
  listening_ = bus_.isConnected() &&
               bus_.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                            QString::fromLatin1(kInterface), QStringLiteral("PrepareForSleep"),
                            this, SLOT(prepareForSleep(bool)));

  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    signalNotifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(signalNotifier_.get(), &QSocketNotifier::activated, this, [this] { signalArrived(); });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm);
    ::sigaction(SIGHUP, &action, &previousHup);
  }
}

LogindSleepWakeMonitor::~LogindSleepWakeMonitor() {
  if (listening_) {
    bus_.disconnect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                    QString::fromLatin1(kInterface), QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
  }
  if (signalNotifier_) {
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGHUP, &previousHup, nullptr);
    signalNotifier_.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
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

void LogindSleepWakeMonitor::signalArrived() {
  std::array<char, 64> drained{};
  bool any = false;
  while (::read(signalPipe[0], drained.data(), drained.size()) > 0) {
    any = true;
  }
  if (any) {
    report(QStringLiteral("terminate_app"));
  }
}

void LogindSleepWakeMonitor::report(const QString& name) {
  if (handler_) {
    handler_(name);
  }
}

}  // namespace vellicor::platform::linux_desktop
