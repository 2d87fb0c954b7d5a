#include "securestore/dbus_reply.h"

#include <QDBusPendingCallWatcher>
#include <QTimer>

namespace vellicor::platform::linux_desktop {

void whenAnswered(const QDBusPendingCall& call, QObject* context,
                  std::function<void(const QDBusMessage& reply)> handle) {
  if (call.isFinished()) {
    auto deliver = [call, handle = std::move(handle)] { handle(call.reply()); };
    if (context != nullptr) {
      QTimer::singleShot(0, context, std::move(deliver));
    } else {
      QTimer::singleShot(0, std::move(deliver));
    }
    return;
  }
  // A child of the context, or without one its own owner: it deletes itself once finished,
  // which every call reaches (each has a timeout).
  auto* watcher = new QDBusPendingCallWatcher(call, context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [handle = std::move(handle)](QDBusPendingCallWatcher* done) {
                     done->deleteLater();
                     handle(done->reply());
                   });
}

}  // namespace vellicor::platform::linux_desktop
