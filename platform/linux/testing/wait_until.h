#pragma once

// Waits on the event loop for the desktop tests of the Linux services: an X server, a D-Bus
// peer or a helper process answers while events are processed.
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace vellicor::platform::linux_desktop::testing {

// Processes events, at most `stepMs` at a time, until `done` holds; false when `timeoutMs`
// passed first.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000, int stepMs = 10) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, stepMs);
  }
  return true;
}

// Processes events for `ms`.
inline void spin(int ms) {
  waitUntil([] { return false; }, ms);
}

}  // namespace vellicor::platform::linux_desktop::testing
