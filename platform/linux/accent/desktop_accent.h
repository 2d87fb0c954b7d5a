#pragma once

#include "ui/theme/argb.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QStringList>

#include <optional>

namespace vellicor::platform::linux_desktop {

// The desktop's accent colour from the settings portal ("org.freedesktop.appearance"
// "accent-color", three sRGB fractions): none when no portal answers within the timeout,
// when it has no such setting, or when the value is not three numbers from 0 to 1 (the
// portal's way of saying "no accent").
std::optional<theme::Argb> portalAccentColor(QDBusConnection bus = QDBusConnection::sessionBus(),
                                             int timeoutMs = 1000);

// KDE's accent colour: "AccentColor" in the [General] group of a kdeglobals file, as "r,g,b"
// (0-255 each) or "#rrggbb"; none when the text has no valid one.
std::optional<theme::Argb> parseKdeAccentColor(const QByteArray& kdeglobals);

// The kdeglobals files in the order KDE reads them for a value: $XDG_CONFIG_HOME (default
// ~/.config), then each of $XDG_CONFIG_DIRS (default /etc/xdg).
QStringList kdeglobalsFiles();

// The first accent colour found in the files. Only regular files of at most 1 MiB are read,
// so a FIFO or a device at that path cannot stall or flood start-up.
std::optional<theme::Argb> kdeAccentColor(const QStringList& files = kdeglobalsFiles());

}  // namespace vellicor::platform::linux_desktop
