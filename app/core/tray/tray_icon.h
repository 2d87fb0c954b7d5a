#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace vellicor::tray {

class TrayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One item of the tray's context menu ("normal" type).
struct TrayMenuItem {
  int id = 0;  // from TrayIcon::nextMenuItemId
  QString key;
  QString label;
  bool enabled = true;

  friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

// The icon in the desktop's notification area and its context menu (the real one:
// platform/linux/tray XEmbedTrayIcon). Errors are thrown as TrayError. Events are delivered on
// the UI thread from the event loop. UI thread only.
class TrayIcon {
 public:
  struct Events {
    std::function<void()> leftMouseDown;
    std::function<void()> rightMouseDown;
    std::function<void(const QString& key)> menuItemClicked;
  };

  virtual ~TrayIcon() = default;

  // Where events go, for as long as the icon object lives (icons made later included).
  virtual void setEvents(Events events) = 0;
  // Removes the icon and its menu; nothing when there is none.
  virtual void destroy() = 0;
  // Shows the icon with the image file at an absolute path, creating it when needed.
  virtual void setIcon(const QString& path) = 0;
  virtual void setContextMenu(const QList<TrayMenuItem>& items) = 0;
  virtual void setToolTip(const QString& text) = 0;
  // Opens the context menu at the pointer without bringing the application to the front.
  virtual void popUpContextMenu() = 0;
  // A fresh menu item id: a counter over the icon's life.
  virtual int nextMenuItemId() = 0;
  // Whether the desktop has a notification area that shows the icon now. An icon set while
  // there is none appears once one starts.
  virtual bool hostAvailable() const = 0;
};

}  // namespace vellicor::tray
