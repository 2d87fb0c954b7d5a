/*
 * Chooses the command that opens the desktop's notification settings from the XDG_CURRENT_DESKTOP
 * list, then starts it detached; the choice depends only on the string passed in, so it can be
 * tested without a desktop.
 */
#include "notifications/notification_settings.h"

#include <QProcess>

namespace vellicor::platform::linux_desktop {

QStringList notificationSettingsCommand(const QString& currentDesktops) {
  // Names are tried in list order, trimmed and upper-cased: "ubuntu:GNOME" passes over the unknown
  // first name, "MATE:GNOME" stops at the first one, and the empty parts of "::" are skipped.
  for (const QString& name : currentDesktops.split(':', Qt::SkipEmptyParts)) {
    const QString desktop = name.trimmed().toUpper();
    if (desktop == QLatin1String("GNOME") || desktop == QLatin1String("UNITY") ||
        desktop == QLatin1String("BUDGIE")) {
      return {QStringLiteral("gnome-control-center"), QStringLiteral("notifications")};
    }
    if (desktop == QLatin1String("KDE")) {
      return {QStringLiteral("systemsettings"), QStringLiteral("kcm_notifications")};
    }
    if (desktop == QLatin1String("XFCE")) {
      return {QStringLiteral("xfce4-notifyd-config")};
    }
    if (desktop == QLatin1String("X-CINNAMON") || desktop == QLatin1String("CINNAMON")) {
      return {QStringLiteral("cinnamon-settings"), QStringLiteral("notifications")};
    }
    if (desktop == QLatin1String("MATE")) {
      return {QStringLiteral("mate-notification-properties")};
    }
  }
  return {};
}

bool openNotificationSettings() {
  QStringList command =
      notificationSettingsCommand(QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")));
  if (command.isEmpty()) {
    return false;
  }
  // The first element is the program and the rest are its arguments.
  const QString program = command.takeFirst();
  return QProcess::startDetached(program, command);
}

}  // namespace vellicor::platform::linux_desktop
