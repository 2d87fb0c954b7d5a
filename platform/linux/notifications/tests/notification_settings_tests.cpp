/*
 * Table-driven check of the mapping from desktop lists to commands, covering known names, a known
 * name after an unknown one or before another known one, and an unknown desktop, an empty string
 * and an all-colon list, each of which gives an empty command.
 */
#include "notifications/notification_settings.h"

#include <gtest/gtest.h>

namespace vellicor::platform::linux_desktop {
namespace {

TEST(NotificationSettingsCommand, NamesTheSettingsPageOfTheFirstKnownDesktop) {
  struct Case {
    const char* desktops;
    QStringList command;
  };
  for (const Case& c : {
           Case{"GNOME", {"gnome-control-center", "notifications"}},
           Case{"ubuntu:GNOME", {"gnome-control-center", "notifications"}},
           Case{"KDE", {"systemsettings", "kcm_notifications"}},
           Case{"XFCE", {"xfce4-notifyd-config"}},
           Case{"X-Cinnamon", {"cinnamon-settings", "notifications"}},
           Case{"MATE:GNOME", {"mate-notification-properties"}},
           Case{"LXQt", {}},
           Case{"", {}},
           Case{"::", {}},
       }) {
    // The desktop string is printed on failure, so the failing case can be told apart from the
    // others.
    EXPECT_EQ(notificationSettingsCommand(QString::fromLatin1(c.desktops)), c.command)
        << c.desktops;
  }
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop
