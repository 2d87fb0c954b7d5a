#pragma once

#include "core/tray/tray_icon.h"

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

namespace vellicor::tray {

// TrayIcon on QSystemTrayIcon (XEmbed or StatusNotifierItem, whichever the toolkit finds) with
// a QMenu. The menu is not handed to the icon: the toolkit would open it by itself on a right
// click, and the right click is the service's to handle; popUpContextMenu opens it at the
// pointer. Needs a QApplication. UI thread only.
class QtTrayIcon final : public QObject, public TrayIcon {
  Q_OBJECT

 public:
  QtTrayIcon();
  ~QtTrayIcon() override;

  void setEvents(Events events) override { events_ = std::move(events); }
  void destroy() override;
  // Throws TrayError when the file holds no readable image.
  void setIcon(const QString& path) override;
  void setContextMenu(const QList<TrayMenuItem>& items) override;
  void setToolTip(const QString& text) override;
  void popUpContextMenu() override;
  int nextMenuItemId() override { return ++lastItemId_; }
  bool hostAvailable() const override;

  // For tests: the icon and the menu, none when destroyed or not made yet.
  QSystemTrayIcon* systemTrayIcon() const { return icon_.get(); }
  QMenu* menu() const { return menu_.get(); }

 private:
  QSystemTrayIcon& ensureIcon();

  Events events_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  std::unique_ptr<QMenu> menu_;
  int lastItemId_ = 0;
};

}  // namespace vellicor::tray
