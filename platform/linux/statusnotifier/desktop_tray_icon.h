#pragma once

#include "core/tray/tray_icon.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>

class QDBusServiceWatcher;

namespace vellicor::platform::linux_desktop {

// The tray icon for today's desktops: a StatusNotifierItem while an
// org.kde.StatusNotifierWatcher is on the session bus, else the freedesktop system tray's
// XEmbed icon; it follows a watcher that appears or goes, moving the icon, its menu and its
// tooltip over. Until the bus has said whether a watcher is there (asked without waiting), the
// XEmbed icon. Menu item ids are its own, so both icons take the same menu. UI thread only.
class DesktopTrayIcon final : public QObject, public tray::TrayIcon {
  Q_OBJECT

 public:
  DesktopTrayIcon(std::unique_ptr<tray::TrayIcon> xembed,
                  std::unique_ptr<tray::TrayIcon> statusNotifier,
                  QDBusConnection bus = QDBusConnection::sessionBus());
  ~DesktopTrayIcon() override;

  void setEvents(Events events) override;
  void destroy() override;
  void setIcon(const QString& path) override;
  void setContextMenu(const QList<tray::TrayMenuItem>& items) override;
  void setToolTip(const QString& text) override;
  void popUpContextMenu() override { active().popUpContextMenu(); }
  int nextMenuItemId() override { return ++lastItemId_; }
  bool hostAvailable() const override;

  bool usesStatusNotifier() const { return watcherPresent_; }

 signals:
  // The icon moved from one kind to the other (for tests).
  void switched();

 private:
  tray::TrayIcon& active() const { return watcherPresent_ ? *statusNotifier_ : *xembed_; }
  void follow(bool watcherPresent);

  std::unique_ptr<tray::TrayIcon> xembed_;
  std::unique_ptr<tray::TrayIcon> statusNotifier_;
  QDBusConnection bus_;
  QDBusServiceWatcher* watcher_ = nullptr;  // child
  bool watcherPresent_ = false;
  bool shown_ = false;  // setIcon was called since the last destroy
  QString iconPath_;
  QList<tray::TrayMenuItem> items_;
  QString toolTip_;
  int lastItemId_ = 0;
};

}  // namespace vellicor::platform::linux_desktop
