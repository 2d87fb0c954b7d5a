/*
 * Implements the tray icon on QSystemTrayIcon and QMenu. ensureIcon makes the icon lazily, the
 * first time setIcon or setToolTip needs it, and turns its activated signal into the press
 * callbacks in events_. setContextMenu builds a fresh menu on each call and wires each action back
 * to events_ by key. destroy hands both objects to deleteLater.
 */
#include "core/tray/qt_tray_icon.h"

#include <QCursor>
#include <QIcon>
#include <QImageReader>

namespace vellicor::tray {

QtTrayIcon::QtTrayIcon() = default;

QtTrayIcon::~QtTrayIcon() = default;

void QtTrayIcon::destroy() {
  // Called from the menu's own signals (quit): the objects go once the signal has returned.
  if (icon_) {
    icon_->hide();
    // release gives up ownership before deleteLater, so the unique_ptr never deletes the object as
    // well, and icon_ is null afterwards.
    icon_.release()->deleteLater();
  }
  if (menu_) {
    menu_->hide();
    menu_.release()->deleteLater();
  }
}

QSystemTrayIcon& QtTrayIcon::ensureIcon() {
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>();
    // Connected once per icon. The lambda reads events_ when the signal fires, so a later
    // setEvents still applies.
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              // Both arrive on the button press.
              if (reason == QSystemTrayIcon::Trigger && events_.leftMouseDown) {
                events_.leftMouseDown();
              } else if (reason == QSystemTrayIcon::Context && events_.rightMouseDown) {
                events_.rightMouseDown();
              }
            });
  }
  return *icon_;
}

void QtTrayIcon::setIcon(const QString& path) {
  QImageReader reader(path);
  // Checked before the icon is made, so an unreadable file throws without creating an icon.
  if (!reader.canRead()) {
    throw TrayError("cannot read the icon " + path.toStdString() + ": " +
                    reader.errorString().toStdString());
  }
  QSystemTrayIcon& icon = ensureIcon();
  icon.setIcon(QIcon(path));
  icon.show();
}

void QtTrayIcon::setContextMenu(const QList<TrayMenuItem>& items) {
  auto menu = std::make_unique<QMenu>();
  for (const TrayMenuItem& item : items) {
    QAction* action = menu->addAction(item.label);
    action->setEnabled(item.enabled);
    action->setData(item.key);
    connect(action, &QAction::triggered, this, [this, key = item.key] {
      if (events_.menuItemClicked) {
        events_.menuItemClicked(key);
      }
    });
  }
  // The previous menu goes through the event loop rather than being deleted at once.
  if (menu_) {
    menu_.release()->deleteLater();
  }
  menu_ = std::move(menu);
}

void QtTrayIcon::setToolTip(const QString& text) {
  ensureIcon().setToolTip(text);
}

void QtTrayIcon::popUpContextMenu() {
  if (menu_) {
    menu_->popup(QCursor::pos());
  }
}

bool QtTrayIcon::hostAvailable() const {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace vellicor::tray
