#pragma once

// For desktop-tier tests (inside dbus-run-session): starts an unlocked gnome-keyring-daemon
// with a keyring folder of its own on the session bus, and stops it when destroyed.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFuture>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>
#include <type_traits>

namespace vellicor::securestore::testing {

class KeyringDaemon {
 public:
  KeyringDaemon() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home_.filePath("data"));
    env.insert("HOME", home_.path());
    daemon_.setProcessEnvironment(env);
    daemon_.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    if (!daemon_.waitForStarted(5000)) {
      throw std::runtime_error("gnome-keyring-daemon did not start");
    }
    daemon_.write("test-password");
    daemon_.closeWriteChannel();
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (bus == nullptr) {
      throw std::runtime_error("no session bus");
    }
    QDeadlineTimer deadline(10000);
    while (!bus->isServiceRegistered("org.freedesktop.secrets") && !deadline.hasExpired()) {
      // Also lets QProcess hand the password to the daemon and close its input.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(20);
    }
    if (!bus->isServiceRegistered("org.freedesktop.secrets")) {
      throw std::runtime_error("the keyring did not appear on the session bus: " +
                               daemon_.readAllStandardError().toStdString());
    }
  }
  ~KeyringDaemon() {
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
      daemon_.kill();
      daemon_.waitForFinished(5000);
    }
  }
  KeyringDaemon(const KeyringDaemon&) = delete;
  KeyringDaemon& operator=(const KeyringDaemon&) = delete;

 private:
  QTemporaryDir home_;
  QProcess daemon_;
};

// Runs the event loop until the future is finished (20 s at most), then returns its result.
template <typename T>
T await(QFuture<T> future) {
  QDeadlineTimer deadline(20000);
  while (!future.isFinished() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  if (!future.isFinished()) {
    throw std::runtime_error("timed out waiting for the secure store");
  }
  if constexpr (std::is_void_v<T>) {
    future.waitForFinished();
  } else {
    return future.result();
  }
}

}  // namespace vellicor::securestore::testing
