/*
 * An in-memory TrayIcon. Each setter stores its argument and appends its name to calls, so tests
 * can check both the resulting state and the order of calls.
 */
#pragma once

#include "core/tray/tray_icon.h"

#include <QStringList>

namespace vellicor::tray {

// A tray icon in memory: keeps what it was given and records the calls.
class FakeTrayIcon : public TrayIcon {
 public:
  Events events;
  bool exists = false;
  QString iconPath;
  QList<TrayMenuItem> menu;
  QString toolTip;
  bool host = true;
  // Makes setIcon throw after recording the call, before exists or iconPath change.
  bool failSetIcon = false;
  int menuPopUps = 0;
  QStringList calls;

  void setEvents(Events e) override { events = std::move(e); }
  // Clears the stored state but not lastId, so menu item ids stay fresh across recreations.
  void destroy() override {
    calls.append("destroy");
    exists = false;
    iconPath.clear();
    menu.clear();
    toolTip.clear();
  }
  void setIcon(const QString& path) override {
    calls.append("setIcon");
    if (failSetIcon) {
      throw TrayError("cannot read the icon");
    }
    exists = true;
    iconPath = path;
  }
  void setContextMenu(const QList<TrayMenuItem>& items) override {
    calls.append("setContextMenu");
    menu = items;
  }
  void setToolTip(const QString& text) override {
    calls.append("setToolTip");
    toolTip = text;
  }
  // Counted, not added to calls.
  void popUpContextMenu() override { ++menuPopUps; }
  int nextMenuItemId() override { return ++lastId; }
  bool hostAvailable() const override { return host; }

  int lastId = 0;
};

}  // namespace vellicor::tray
