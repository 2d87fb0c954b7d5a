#pragma once

#include "tray/xcb_handles.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace vellicor::platform::linux_desktop {

// The tray icon's own connection to the X server. It follows the notification area's manager,
// the owner of the selection _NET_SYSTEM_TRAY_S<screen> (freedesktop system tray protocol):
// one that starts announces itself with a MANAGER message on the root window, one that ends
// destroys its window, one that takes over from another sends MANAGER too. Every change is
// signalled, and so is a change of the colours the manager announces; the other events
// (those of the icon's window) go to the event handler.
// UI thread only.
class SystemTrayConnection final : public QObject {
  Q_OBJECT

 public:
  // `display` null: $DISPLAY. Throws tray::TrayError when no display answers.
  explicit SystemTrayConnection(const char* display = nullptr);
  ~SystemTrayConnection() override;

  xcb_connection_t* get() const { return connection_->get(); }
  const xcb_screen_t& screen() const { return *screen_; }
  // The atom of the name (interned once, then cached); XCB_ATOM_NONE when the server failed.
  xcb_atom_t atom(const std::string& name);

  // The manager's window as last seen, 0 while there is none.
  xcb_window_t manager() const { return manager_; }
  // The visual the manager asks icons to use (_NET_SYSTEM_TRAY_VISUAL), 0 when it names none.
  xcb_visualid_t managerVisual() const { return managerVisual_; }
  // The colour the manager draws its icons in (_NET_SYSTEM_TRAY_COLORS), none when it names
  // none.
  std::optional<QColor> managerForeground() const { return managerForeground_; }
  // Asks the server whether a manager owns the selection now (one round trip). When the
  // answer differs from manager(), the change is taken in on the next pass of the event loop.
  bool managerPresent();

  // Asks the manager to embed `window` (SYSTEM_TRAY_REQUEST_DOCK); nothing without one.
  void requestDock(xcb_window_t window);

  // Receives every event that is not the manager's, from the event loop.
  void setEventHandler(std::function<void(const xcb_generic_event_t&)> handler) {
    handler_ = std::move(handler);
  }

 signals:
  // manager() changed: a manager appeared, went or was replaced.
  void managerChanged();
  // managerForeground() changed while the manager stayed.
  void coloursChanged();

 private:
  void readEvents();
  void handle(const xcb_generic_event_t& event);
  // Looks the selection's owner up again, watches its window and signals a change.
  void refreshManager();
  xcb_window_t selectionOwner();
  std::optional<QColor> readForeground(xcb_window_t owner);

  std::unique_ptr<XcbConnection> connection_;
  const xcb_screen_t* screen_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::map<std::string, xcb_atom_t> atoms_;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  xcb_window_t manager_ = 0;
  xcb_visualid_t managerVisual_ = 0;
  std::optional<QColor> managerForeground_;
  bool refreshQueued_ = false;
  std::function<void(const xcb_generic_event_t&)> handler_;
};

}  // namespace vellicor::platform::linux_desktop
