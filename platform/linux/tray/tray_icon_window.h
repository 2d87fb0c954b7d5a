#pragma once

#include "tray/icon_frames.h"
#include "tray/xcb_handles.h"

#include <QRect>
#include <QSize>
#include <QString>

namespace vellicor::platform::linux_desktop {

class SystemTrayConnection;

// The icon's window in the notification area (XEmbed): a bare X window on the tray's
// connection, made for the manager of the moment. It takes the visual the manager asks for
// (_NET_SYSTEM_TRAY_VISUAL; an ARGB visual is drawn with its alpha), else the screen's
// default visual with the parent's background under the icon. It carries WM_CLASS as the
// program's other windows, the tooltip as WM_NAME and _NET_WM_NAME, and _XEMBED_INFO
// (version 0, mapped), and draws the icon at whatever size the tray gives it; a one-colour
// icon in white or black, whichever stands out on the tray (`contrastingTone`). Destroying the
// object destroys the window. UI thread only; the connection must outlive it.
class TrayIconWindow {
 public:
  // What an event of the connection meant for the icon.
  enum class Input { none, leftPress, rightPress, enter, leave };

  TrayIconWindow(SystemTrayConnection& tray, IconFrames icon, const QString& name);

  std::uint32_t id() const { return window_.id(); }
  bool mapped() const { return mapped_; }
  QSize size() const { return size_; }
  void setIcon(IconFrames icon);
  void setName(const QString& name);
  // Draws the icon again (the tray's colours changed).
  void repaint();
  // Asks the current manager to embed the window.
  void dock();
  // Takes the events of this window (others: Input::none). A press releases the pointer at
  // once, so that a menu opened in reply can take it.
  Input handle(const xcb_generic_event_t& event);
  // The window's box in root coordinates; empty when it is not on screen.
  QRect screenGeometry() const;

 private:
  void paint();
  // Draws `pixels` (32 bits a pixel, the window's depth) at the top-left corner, in as many
  // requests as the server's request size needs.
  void putImage(const QImage& pixels);

  SystemTrayConnection& tray_;
  IconFrames icon_;
  XcbResource colormap_;
  XcbResource window_;
  XcbResource gc_;
  std::uint8_t depth_ = 0;
  bool argb_ = false;
  bool mapped_ = false;
  QSize size_;
};

}  // namespace vellicor::platform::linux_desktop
