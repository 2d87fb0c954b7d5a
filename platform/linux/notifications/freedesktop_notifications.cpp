/*
 * Sends toasts to the session bus's notification server and turns its click signals back into
 * toast payloads. initialize must come first: it subscribes to ActionInvoked and
 * NotificationClosed, then asks GetCapabilities, whose answer sets ready_ (show throws until then)
 * and whether bodies are escaped. show sends Notify without waiting; the id in its reply is stored
 * with the payload in payloads_, and order_ keeps the ids in insertion order so that no more than
 * kRememberedToasts are kept. A default-action click on a stored id reports its payload, a close
 * forgets the id, and cancelAll closes and forgets every stored id.
 */
#include "notifications/freedesktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPromise>

#include <algorithm>
#include <memory>

namespace vellicor::platform::linux_desktop {

using notifications::NotificationError;
using notifications::Toast;

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

// Every call to the server goes through here, so each one uses the same name, object path and
// interface.
QDBusMessage methodCall(const QString& method) {
  return QDBusMessage::createMethodCall(QString::fromLatin1(FreedesktopNotifications::kService),
                                        QString::fromLatin1(FreedesktopNotifications::kPath),
                                        kInterface, method);
}

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus) : bus_(std::move(bus)) {}

FreedesktopNotifications::~FreedesktopNotifications() = default;

QFuture<bool> FreedesktopNotifications::initialize(
    const notifications::NotificationIdentity& identity, ResponseHandler onResponse) {
  identity_ = identity;
  onResponse_ = std::move(onResponse);
  // Shared so that the reply lambda can still finish the promise after this method has returned
  // its future.
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  // Without a bus the future is finished at once with false, and no signal is subscribed.
  if (!bus_.isConnected()) {
    promise->addResult(false);
    promise->finish();
    return promise->future();
  }
  // Naming the service makes the bus deliver only the signals of the name's current owner.
  const QString service = QString::fromLatin1(kService);
  const QString path = QString::fromLatin1(kPath);
  bus_.connect(service, path, kInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(onActionInvoked(uint, QString)));
  bus_.connect(service, path, kInterface, QStringLiteral("NotificationClosed"), this,
               SLOT(onNotificationClosed(uint, uint)));
  // The watcher is a child of this object, so it is destroyed with it if the reply never comes in
  // time; otherwise it deletes itself once handled.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(methodCall("GetCapabilities")), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, promise](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<QStringList> reply = *call;
            // Any error reply, such as no owner of the name, leaves the object not ready; the
            // content of the capability list does not matter for ready_.
            ready_ = !reply.isError();
            // With body-markup the server reads the body as markup, so show escapes it: "a < b &
            // c" is sent as "a &lt; b &amp; c".
            bodyMarkup_ = ready_ && reply.value().contains(QStringLiteral("body-markup"));
            promise->addResult(ready_);
            promise->finish();
            call->deleteLater();
          });
  return promise->future();
}

void FreedesktopNotifications::show(const Toast& toast) {
  if (!ready_) {
    throw NotificationError("no notification server");
  }
  QVariantMap hints;
  // The installed menu entry (packaging/), so that the desktop shows its name and icon.
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("app.vellicor.Vellicor"));
  // suppress-sound is sent as true or false on every toast; sound-name is added only when sound is
  // wanted.
  hints.insert(QStringLiteral("suppress-sound"), toast.silent);
  if (!toast.silent) {
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
  }
  QDBusMessage call = methodCall(QStringLiteral("Notify"));
  // Arguments in the order Notify takes them: app name, replaces-id 0 (always a new notification),
  // icon, summary, body, actions as key/label pairs, hints, timeout, where -1 leaves the timeout
  // to the server and a short toast gets kShortTimeoutMs (7000 ms).
  call << identity_.appName << uint(0) << identity_.iconPath << toast.title
       << (bodyMarkup_ ? toast.body.toHtmlEscaped() : toast.body)
       << QStringList{kDefaultAction, QString()} << hints
       << (toast.shortDuration ? kShortTimeoutMs : -1);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, payload = toast.payload](QDBusPendingCallWatcher* done) {
            const QDBusPendingReply<uint> reply = *done;
            if (!reply.isError()) {
              remember(reply.value(), payload);
            }
            done->deleteLater();
          });
}

void FreedesktopNotifications::cancelAll() {
  // Each close is sent without awaiting its reply; the ids are forgotten at once, so a later
  // ActionInvoked for them is ignored.
  for (const auto& [id, payload] : payloads_) {
    QDBusMessage call = methodCall(QStringLiteral("CloseNotification"));
    call << id;
    bus_.asyncCall(call);
  }
  payloads_.clear();
  order_.clear();
}

void FreedesktopNotifications::remember(uint id, const QString& payload) {
  // second is true only for a new id; a repeated id gets the new payload but keeps its old place
  // in order_, so order_ holds no duplicates.
  if (payloads_.insert_or_assign(id, payload).second) {
    order_.push_back(id);
  }
  // Trims from the oldest: with 256 kept, remembering a 257th id drops the first one, and a later
  // click on it is ignored.
  while (order_.size() > kRememberedToasts) {
    payloads_.erase(order_.front());
    order_.pop_front();
  }
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString& actionKey) {
  const auto it = payloads_.find(id);
  // Ids not in payloads_ (another application's, evicted or closed), any action other than the
  // default, and a missing handler all return without reporting.
  if (it == payloads_.end() || actionKey != kDefaultAction || !onResponse_) {
    return;
  }
  // Copied first, so the value stays valid even if the handler changes payloads_.
  const QString payload = it->second;
  // An empty payload is reported as nullopt.
  onResponse_(payload.isEmpty() ? std::nullopt : std::optional<QString>(payload));
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint) {
  // order_ is searched only when the id was stored, so find never returns end here.
  if (payloads_.erase(id) > 0) {
    order_.erase(std::find(order_.begin(), order_.end(), id));
  }
}

}  // namespace vellicor::platform::linux_desktop
