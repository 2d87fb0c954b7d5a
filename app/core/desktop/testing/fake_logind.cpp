// A stand-in for logind for desktop tests: owns org.freedesktop.login1 on the system bus (point
// DBUS_SYSTEM_BUS_ADDRESS at a private bus) and emits PrepareForSleep for each line on
// standard input: "sleep" → true, "wake" → false. Prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected() ||
      bus.interface()->registerService(QStringLiteral("org.freedesktop.login1")).value() !=
          QDBusConnectionInterface::ServiceRegistered) {
    std::fprintf(stderr, "fake_logind: cannot own org.freedesktop.login1\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&bus] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      QCoreApplication::quit();
      return;
    }
    if (line != "sleep" && line != "wake") {
      return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << (line == "sleep");
    bus.send(signal);
    bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1"));  // flush
    std::printf("sent %s\n", line.c_str());
    std::fflush(stdout);
  });
  return QCoreApplication::exec();
}
