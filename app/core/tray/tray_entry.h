#pragma once

#include <QString>

#include <optional>

namespace vellicor::tray {

// The tray menu's entries. A menu item's key is the value's name.
enum class TrayEntry { open, close };

// "open", "close".
QString trayEntryName(TrayEntry entry);
// "TrayEntry.open", "TrayEntry.close".
QString toString(TrayEntry entry);
// The entry whose name equals the key; none for any other key.
std::optional<TrayEntry> trayEntryForKey(const QString& key);

}  // namespace vellicor::tray
