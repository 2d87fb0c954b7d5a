/*
 * Ties the tray connection to the icon, menu and tooltip windows. tray() makes the connection on
 * first use and routes its events to handle(), manager changes to followManager() and colour
 * changes to a repaint. setIcon either updates the existing window or has followManager make and
 * dock one. handle() turns each input of the window into the caller's events and into the
 * tooltip's timing.
 */
#include "tray/xembed_tray_icon.h"

#include "tray/system_tray_connection.h"
#include "tray/tray_icon_window.h"
#include "tray/tray_menu_window.h"
#include "tray/tray_tooltip_window.h"

#include <QCursor>

namespace vellicor::platform::linux_desktop {

XEmbedTrayIcon::XEmbedTrayIcon(const char* display) : display_(display ? display : "") {
  toolTipDelay_.setSingleShot(true);
  toolTipDelay_.setInterval(kToolTipDelayMs);
  connect(&toolTipDelay_, &QTimer::timeout, this, &XEmbedTrayIcon::showToolTip);
}

XEmbedTrayIcon::~XEmbedTrayIcon() {
  // The windows go before the connection they live on.
  window_.reset();
}

SystemTrayConnection& XEmbedTrayIcon::tray() const {
  if (!tray_) {
    tray_ = std::make_unique<SystemTrayConnection>(display_.empty() ? nullptr : display_.c_str());
    // tray() is const for hostAvailable(), but the handlers it installs change the icon's own
    // members.
    auto* self = const_cast<XEmbedTrayIcon*>(this);
    tray_->setEventHandler([self](const xcb_generic_event_t& event) { self->handle(event); });
    connect(tray_.get(), &SystemTrayConnection::managerChanged, self,
            &XEmbedTrayIcon::followManager);
    connect(tray_.get(), &SystemTrayConnection::coloursChanged, self, [self] {
      if (self->window_) {
        self->window_->repaint();
      }
    });
  }
  return *tray_;
}

void XEmbedTrayIcon::destroy() {
  shown_ = false;
  hideToolTip();
  window_.reset();
  if (menu_) {
    menu_->dismiss();
    menu_.release()->deleteLater();
  }
  items_.clear();
  toolTip_.clear();
}

void XEmbedTrayIcon::setIcon(const QString& path) {
  IconFrames icon = IconFrames::read(path);
  // Reading the file and making the connection both come before any member changes, so a throw
  // from either leaves the icon as it was.
  tray();
  icon_ = std::move(icon);
  shown_ = true;
  if (window_) {
    window_->setIcon(icon_);
  } else {
    // With no manager yet, nothing is made here; a later managerChanged brings the window.
    followManager();
  }
}

void XEmbedTrayIcon::setContextMenu(const QList<tray::TrayMenuItem>& items) {
  items_ = items;
  if (menu_) {
    // The new items appear the next time the menu pops up.
    menu_->dismiss();  // an open menu would show the old items
  }
}

void XEmbedTrayIcon::setToolTip(const QString& text) {
  toolTip_ = text;
  if (window_) {
    window_->setName(text);
  }
  // A tooltip on screen is redrawn with the new text at once.
  if (toolTipWindow_ && toolTipWindow_->isVisible()) {
    showToolTip();
  }
}

void XEmbedTrayIcon::popUpContextMenu() {
  if (items_.isEmpty()) {
    return;
  }
  hideToolTip();
  toolTipSuppressed_ = true;
  if (!menu_) {
    // The callback reads events_ at the moment of the choice, so a later setEvents still applies.
    menu_ = std::make_unique<TrayMenuWindow>([this](const QString& key) {
      if (events_.menuItemClicked) {
        events_.menuItemClicked(key);
      }
    });
  }
  menu_->open(items_, QCursor::pos());
}

bool XEmbedTrayIcon::hostAvailable() const {
  try {
    // A failure to make the connection is reported as no host.
    return tray().managerPresent();
  } catch (const tray::TrayError&) {
    return false;
  }
}

void XEmbedTrayIcon::followManager() {
  hideToolTip();
  // A window docked with a manager that went is not used again: the next one may want
  // another visual, and the server has put the old one back on the root window.
  window_.reset();
  // After destroy shown_ is false, so a manager that appears later does not bring the icon back.
  if (!shown_ || tray().manager() == 0) {
    return;
  }
  window_ = std::make_unique<TrayIconWindow>(tray(), icon_, toolTip_);
  window_->dock();
}

void XEmbedTrayIcon::handle(const xcb_generic_event_t& event) {
  if (!window_) {
    return;
  }
  switch (window_->handle(event)) {
    case TrayIconWindow::Input::leftPress:
      hideToolTip();
      toolTipSuppressed_ = true;
      if (events_.leftMouseDown) {
        events_.leftMouseDown();
      }
      break;
    case TrayIconWindow::Input::rightPress:
      hideToolTip();
      toolTipSuppressed_ = true;
      if (events_.rightMouseDown) {
        events_.rightMouseDown();
      }
      break;
    case TrayIconWindow::Input::enter:
      // No tooltip is started while the menu is open, nor after a press until the pointer has
      // left.
      if (!toolTipSuppressed_ && !(menu_ && menu_->isVisible())) {
        toolTipDelay_.start();
      }
      break;
    case TrayIconWindow::Input::leave:
      hideToolTip();
      toolTipSuppressed_ = false;
      break;
    case TrayIconWindow::Input::none:
      break;
  }
}

void XEmbedTrayIcon::showToolTip() {
  if (!window_ || toolTip_.isEmpty()) {
    return;
  }
  const QRect icon = window_->screenGeometry();
  // An empty box means the window is not on screen, so there is nowhere to anchor the tooltip.
  if (icon.isEmpty()) {
    return;
  }
  if (!toolTipWindow_) {
    toolTipWindow_ = std::make_unique<TrayToolTipWindow>();
  }
  toolTipWindow_->showText(toolTip_, icon);
}

void XEmbedTrayIcon::hideToolTip() {
  toolTipDelay_.stop();
  if (toolTipWindow_) {
    toolTipWindow_->hide();
  }
}

}  // namespace vellicor::platform::linux_desktop
