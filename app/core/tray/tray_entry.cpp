/*
 * Maps tray entries to their key names and back. trayEntryForKey compares the key with each
 * entry's name, so only an exact, case-sensitive match returns an entry.
 */
#include "core/tray/tray_entry.h"

namespace vellicor::tray {

QString trayEntryName(TrayEntry entry) {
  return entry == TrayEntry::open ? QStringLiteral("open") : QStringLiteral("close");
}

QString toString(TrayEntry entry) {
  return QStringLiteral("TrayEntry.") + trayEntryName(entry);
}

std::optional<TrayEntry> trayEntryForKey(const QString& key) {
  for (TrayEntry entry : {TrayEntry::open, TrayEntry::close}) {
    if (trayEntryName(entry) == key) {
      return entry;
    }
  }
  return std::nullopt;
}

}  // namespace vellicor::tray
