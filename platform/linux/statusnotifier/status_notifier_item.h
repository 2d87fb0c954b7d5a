#pragma once

#include "core/tray/tray_icon.h"
#include "statusnotifier/dbus_types.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>

#include <memory>

namespace vellicor::platform::linux_desktop {

namespace sni {
class ItemAdaptor;
class MenuAdaptor;
}  // namespace sni

// tray::TrayIcon as a StatusNotifierItem: the object /StatusNotifierItem (interface
// org.kde.StatusNotifierItem) under the name "org.kde.StatusNotifierItem-<pid>-<n>", registered
// with the org.kde.StatusNotifierWatcher, and its menu /MenuBar over com.canonical.dbusmenu.
// The host draws the icon (the .ico's pictures as IconPixmap, and IconName for hosts that take
// the theme's icon), the tooltip and the menu. Activate is a left press (the toggle), a menu
// Event "clicked" the item's key (handed over on the next loop pass); the host opens the menu
// itself, so popUpContextMenu does nothing. hostAvailable: the item is registered and the
// watcher has a host (its IsStatusNotifierHostRegistered, read without waiting).
// UI thread only.
class StatusNotifierItem final : public QObject, public tray::TrayIcon {
  Q_OBJECT

 public:
  static constexpr char kItemPath[] = "/StatusNotifierItem";
  static constexpr char kMenuPath[] = "/MenuBar";
  static constexpr char kWatcher[] = "org.kde.StatusNotifierWatcher";

  // `iconName`: the theme's name of the icon (empty: pictures only).
  explicit StatusNotifierItem(QDBusConnection bus = QDBusConnection::sessionBus(),
                              QString iconName = {});
  ~StatusNotifierItem() override;

  void setEvents(Events events) override { events_ = std::move(events); }
  void destroy() override;
  // Throws TrayError when the file holds no readable image or the bus refuses the item.
  void setIcon(const QString& path) override;
  void setContextMenu(const QList<tray::TrayMenuItem>& items) override;
  void setToolTip(const QString& text) override;
  void popUpContextMenu() override {}
  int nextMenuItemId() override { return ++lastItemId_; }
  bool hostAvailable() const override;

  // The name the item is registered under (empty while there is none).
  const QString& serviceName() const { return serviceName_; }

  // What the adaptors read and call.
  const sni::IconPixmapList& pixmaps() const { return pixmaps_; }
  const QString& iconName() const { return iconName_; }
  const QString& toolTip() const { return toolTip_; }
  sni::MenuLayoutItem layout() const;
  unsigned revision() const { return revision_; }
  const QList<tray::TrayMenuItem>& items() const { return items_; }
  void activate();
  void menuEvent(int id, const QString& eventId);

 private slots:
  void onHostRegistered();
  void readHostRegistered();

 private:
  void registerItem();
  void registerWithWatcher();

  QDBusConnection bus_;
  QString iconName_;
  Events events_;
  QString serviceName_;
  QObject itemObject_;
  QObject menuObject_;
  sni::ItemAdaptor* item_ = nullptr;  // owned by itemObject_
  sni::MenuAdaptor* menu_ = nullptr;  // owned by menuObject_
  sni::IconPixmapList pixmaps_;
  QString toolTip_;
  QList<tray::TrayMenuItem> items_;
  unsigned revision_ = 1;
  int lastItemId_ = 0;
  bool hostRegistered_ = true;  // until the watcher says otherwise
};

}  // namespace vellicor::platform::linux_desktop
