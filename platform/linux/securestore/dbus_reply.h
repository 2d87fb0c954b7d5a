#pragma once

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QObject>

#include <functional>

namespace vellicor::platform::linux_desktop {

// Calls `handle` with the reply to `call` (an error message for a failure or a timeout) on the
// event loop of the calling thread, never inside this call. Unlike a bare
// QDBusPendingCallWatcher, also for a call that failed before it was sent (no bus: Qt 6.4's
// watcher never signals then). With a `context`, nothing is called once it is gone.
void whenAnswered(const QDBusPendingCall& call, QObject* context,
                  std::function<void(const QDBusMessage& reply)> handle);

}  // namespace vellicor::platform::linux_desktop
