/*
 * Drives LogindSleepWakeMonitor against a fake logind on the session bus, run inside
 * dbus-run-session, and checks the case with no bus.
 */
#include "platform/linux/sleepwake/logind_sleep_wake.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace vellicor::platform::linux_desktop {
namespace {

QCoreApplication& app() {
  // Static, so argc and argv outlive the application, which is created by the first test and
  // reused by the rest.
  static int argc = 1;
  static char name[] = "sleepwake_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Processes events until `done` holds or two seconds passed.
template <typename Done>
bool waitFor(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  // done is checked once more after the loop, so a condition met on the last pass still counts.
  return done();
}

// A stand-in for logind on the test's own session bus: a second connection that owns
// org.freedesktop.login1 and emits PrepareForSleep.
class FakeLogind {
 public:
  explicit FakeLogind(const QString& name, bool ownName = true)
      : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {
    if (ownName) {
      // owned_ is true only when the bus registered the name to this connection; a name already
      // held elsewhere leaves it false.
      owned_ =
          bus_.interface()->registerService(QStringLiteral("org.freedesktop.login1")).value() ==
          QDBusConnectionInterface::ServiceRegistered;
    }
  }
  ~FakeLogind() { QDBusConnection::disconnectFromBus(bus_.name()); }

  bool owned() const { return owned_; }
  void prepareForSleep(bool sleeping) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    bus_.send(signal);
  }

 private:
  QDBusConnection bus_;
  bool owned_ = false;
};

class SleepWakeTest : public ::testing::Test {
 protected:
  SleepWakeTest() { app(); }

  QStringList events;
  int terminations = 0;
};

TEST_F(SleepWakeTest, LogindResumeIsWokeUpAndOnlyTheOwnerOfTheNameCounts) {
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run inside dbus-run-session";
  FakeLogind logind(QStringLiteral("fake-logind"));
  ASSERT_TRUE(logind.owned());
  LogindSleepWakeMonitor monitor(QDBusConnection::sessionBus(), [this] { ++terminations; });
  ASSERT_TRUE(monitor.listening());
  monitor.setHandler([this](const QString& name) { events << name; });

  // Another program sending the same signal is not logind.
  FakeLogind impostor(QStringLiteral("impostor"), false);
  // The impostor's signal goes first, so if it were accepted the list would start with "woke_up".
  impostor.prepareForSleep(false);
  logind.prepareForSleep(true);
  logind.prepareForSleep(false);
  ASSERT_TRUE(waitFor([&] { return events.size() >= 2; }));
  // Extra events get time to arrive after the two expected ones, so one too many fails the
  // comparison.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(events, (QStringList{"sleep", "woke_up"}));
}

TEST_F(SleepWakeTest, WithoutABusOnlyTerminationWorks) {
  // A connection name that was never opened gives a disconnected QDBusConnection.
  LogindSleepWakeMonitor monitor(QDBusConnection(QStringLiteral("no such bus")),
                                 [this] { ++terminations; });
  EXPECT_FALSE(monitor.listening());
  monitor.terminateWindow();
  EXPECT_EQ(terminations, 1);
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop
