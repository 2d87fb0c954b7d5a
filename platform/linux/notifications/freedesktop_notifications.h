#pragma once

#include "core/notifications/notification_platform.h"

#include <QDBusConnection>
#include <QObject>

#include <deque>
#include <map>

namespace vellicor::platform::linux_desktop {

// Notifications through the desktop's notification server (org.freedesktop.Notifications on
// the session bus). A toast becomes a Notify with the application's name and icon, the title
// as summary, the body (escaped when the server reads markup), one "default" action (the
// click on the notification) and the sound hints: "suppress-sound" for a silent toast, else
// the sound theme's "message-new-instant". ActionInvoked "default" from the server that owns
// the name, for an id that Notify gave us, reports the toast's payload; ids of other
// applications' notifications are ignored. UI thread only.
class FreedesktopNotifications final : public QObject, public notifications::NotificationPlatform {
  Q_OBJECT

 public:
  static constexpr char kService[] = "org.freedesktop.Notifications";
  static constexpr char kPath[] = "/org/freedesktop/Notifications";
  // Notifications whose payload is kept for a click; the oldest go first.
  static constexpr std::size_t kRememberedToasts = 256;
  static constexpr int kShortTimeoutMs = 7000;

  explicit FreedesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus());
  ~FreedesktopNotifications() override;

  // Asks the server for its capabilities: true once it answered, false without a bus or a
  // server.
  QFuture<bool> initialize(const notifications::NotificationIdentity& identity,
                           ResponseHandler onResponse) override;
  // Throws NotificationError before a successful initialize. The call is not awaited.
  void show(const notifications::Toast& toast) override;
  void cancelAll() override;

 private slots:
  void onActionInvoked(uint id, const QString& actionKey);
  void onNotificationClosed(uint id, uint reason);

 private:
  void remember(uint id, const QString& payload);

  QDBusConnection bus_;
  notifications::NotificationIdentity identity_;
  ResponseHandler onResponse_;
  bool ready_ = false;
  bool bodyMarkup_ = false;
  std::map<uint, QString> payloads_;
  std::deque<uint> order_;
};

}  // namespace vellicor::platform::linux_desktop
