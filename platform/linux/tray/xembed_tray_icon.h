#pragma once

#include "core/tray/tray_icon.h"
#include "tray/icon_frames.h"
#include "tray/xcb_handles.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

namespace vellicor::platform::linux_desktop {

class SystemTrayConnection;
class TrayIconWindow;
class TrayMenuWindow;
class TrayToolTipWindow;

// tray::TrayIcon in the freedesktop system tray (XEmbed), without widgets: the icon is a bare
// X window of its own connection (TrayIconWindow), docked with the manager of the moment and
// made afresh for each manager, so it appears when a notification area starts after it and
// comes back when the area restarts; while there is none it is not on screen at all. A left
// or right press on it is an event; resting the pointer on it shows the tooltip after
// kToolTipDelayMs (a press hides it until the pointer leaves). The context menu is a
// TrayMenuWindow opened at the pointer. The X connection is made on first use; a display that
// does not answer makes setIcon throw TrayError and hostAvailable false. Needs a
// QGuiApplication on X11. UI thread only.
class XEmbedTrayIcon final : public QObject, public tray::TrayIcon {
  Q_OBJECT

 public:
  static constexpr int kToolTipDelayMs = 700;

  // `display` null: $DISPLAY.
  explicit XEmbedTrayIcon(const char* display = nullptr);
  ~XEmbedTrayIcon() override;

  void setEvents(Events events) override { events_ = std::move(events); }
  void destroy() override;
  // Throws TrayError when the file holds no readable image or no display answers.
  void setIcon(const QString& path) override;
  void setContextMenu(const QList<tray::TrayMenuItem>& items) override;
  void setToolTip(const QString& text) override;
  void popUpContextMenu() override;
  int nextMenuItemId() override { return ++lastItemId_; }
  // Whether a manager owns the selection now.
  bool hostAvailable() const override;

  // For tests: what the icon holds and its windows (null while there is none).
  const QString& toolTip() const { return toolTip_; }
  const QList<tray::TrayMenuItem>& menuItems() const { return items_; }
  TrayIconWindow* iconWindow() const { return window_.get(); }
  TrayMenuWindow* menuWindow() const { return menu_.get(); }
  TrayToolTipWindow* toolTipWindow() const { return toolTipWindow_.get(); }

 private:
  SystemTrayConnection& tray() const;
  // Makes the icon's window for the manager of the moment and docks it, or drops it while
  // there is none.
  void followManager();
  void handle(const xcb_generic_event_t& event);
  void showToolTip();
  void hideToolTip();

  std::string display_;
  Events events_;
  mutable std::unique_ptr<SystemTrayConnection> tray_;
  IconFrames icon_;
  bool shown_ = false;  // setIcon was called since the last destroy
  QString toolTip_;
  QList<tray::TrayMenuItem> items_;
  std::unique_ptr<TrayIconWindow> window_;
  // destroy() hands an open menu to Qt for deletion on a later pass: it may come from inside
  // the menu's own signals.
  std::unique_ptr<TrayMenuWindow> menu_;
  std::unique_ptr<TrayToolTipWindow> toolTipWindow_;
  QTimer toolTipDelay_;
  bool toolTipSuppressed_ = false;
  int lastItemId_ = 0;
};

}  // namespace vellicor::platform::linux_desktop
