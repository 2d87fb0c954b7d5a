#pragma once

#include <QFuture>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <stdexcept>

namespace vellicor::notifications {

class NotificationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Who the notifications come from.
struct NotificationIdentity {
  QString appName = QStringLiteral("Vellicor");
  QString appUserModelId = QStringLiteral("vellicor.desktop");
  // The activator that the system starts for a click on a toast of a closed application.
  QUuid toastActivatorGuid = QUuid(QStringLiteral("{6f1c3d52-8b0e-4a47-9d2f-5e71a4c08b93}"));
  QString iconPath;  // absolute
  // The category another platform's notification centre files them under.
  QString categoryIdentifier = QStringLiteral("clipboard_history");
};

// One notification. `title` empty: none; `silent`: no sound at all, else `sound` (a system
// sound name) plays once.
struct Toast {
  int id = 0;
  QString title;
  QString body;
  QString payload;
  bool shortDuration = true;
  QString sound = QStringLiteral("ms-winsoundevent:Notification.Default");
  bool soundLooping = false;
  bool silent = false;

  friend bool operator==(const Toast&, const Toast&) = default;
};

// The desktop's notification service. UI thread only; responses arrive on the UI thread.
class NotificationPlatform {
 public:
  // The payload of the toast that the user activated (clicked); none when it had none.
  using ResponseHandler = std::function<void(const std::optional<QString>& payload)>;

  virtual ~NotificationPlatform() = default;

  // Connects to the service; the future answers whether it can show notifications.
  virtual QFuture<bool> initialize(const NotificationIdentity& identity,
                                   ResponseHandler onResponse) = 0;
  // Shows a toast; throws NotificationError when it cannot be sent.
  virtual void show(const Toast& toast) = 0;
  // Withdraws every toast this application showed.
  virtual void cancelAll() = 0;
};

}  // namespace vellicor::notifications
