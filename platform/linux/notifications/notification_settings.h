#pragma once

#include <QString>
#include <QStringList>

namespace vellicor::platform::linux_desktop {

// The command that opens the notification page of the desktop's settings, for the desktops
// named in `currentDesktops` (XDG_CURRENT_DESKTOP: names separated by colons, the first
// known one wins): GNOME (and Unity, Budgie), KDE, Xfce, Cinnamon and MATE. Empty for any
// other desktop: it names no such page.
QStringList notificationSettingsCommand(const QString& currentDesktops);

// Starts that command for this session's desktop, detached; false when the desktop names no
// page or the program cannot be started.
bool openNotificationSettings();

}  // namespace vellicor::platform::linux_desktop
