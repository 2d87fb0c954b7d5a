/*
 * Turns SIGTERM, SIGINT and SIGHUP into an event-loop exit with code 0. The signal handler writes
 * one byte into a Unix socket pair, and a socket notifier on the other end reads it on the UI
 * thread and calls QCoreApplication::exit.
 */
#include "desktop/quit_on_signal.h"

#include <QCoreApplication>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace vellicor::runner {

namespace {
int signalFds[2] = {-1, -1};

// Only calls write, which may be used from a signal handler; Qt is reached later, from the
// notifier.
void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalFds[0], &byte, 1);
}
}  // namespace

QuitOnSignal::QuitOnSignal() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalFds) != 0) {
    return;  // the default actions stay
  }
  notifier_ = std::make_unique<QSocketNotifier>(signalFds[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(signalFds[1], &byte, 1);
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ::sigaction(signal, &action, nullptr);
  }
}

// Handlers return to the default before the descriptors close, so a late signal cannot write to a
// closed or reused descriptor.
QuitOnSignal::~QuitOnSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ::sigaction(signal, &action, nullptr);
  }
  notifier_.reset();
  for (int& fd : signalFds) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
}

}  // namespace vellicor::runner
