#pragma once

#include "core/history/future_utils.h"
#include "core/runner_api/runner_api.h"
#include "core/tray/tray_entry.h"
#include "core/tray/tray_icon.h"
#include "core/window/popup_window_control.h"
#include "i18n/translations.h"

#include <QFuture>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace vellicor::tray {

// The tray icon, its menu and its events: a left click shows or hides the pop-up, a right
// click opens the menu ("open": show or focus the pop-up; "close": quit). Logger TrayHelper.
// UI thread only; every reference must outlive the service.
class TrayService {
 public:
  // Bounds the wait for pending history writes when quitting.
  static constexpr std::chrono::milliseconds kQuitDrainLimit{2000};

  struct Services {
    TrayIcon& icon;
    runner_api::RunnerSystemApi& system;
    window::PopupWindowControl& window;
    // The current UI language's texts.
    std::function<const i18n::Translations&()> translations;
    // The absolute path of a bundled asset (assets::assetFilePath).
    std::function<QString(const QString& assetPath)> assetFilePath;
    // True while a history change is still on its way to the store.
    std::function<bool()> hasPendingWrites = [] { return false; };
    // Ends the process with the code (QCoreApplication::exit).
    std::function<void(int code)> exit;
  };

  // Registers the handlers of the icon's events from the start.
  explicit TrayService(Services services);

  // (Re)creates the icon: destroys the current one, asks the runner whether the taskbar is
  // dark (no reply: light), sets the white or the black icon, the two menu items in the
  // current language and the tooltip. Any error, and a desktop without a notification area,
  // logs WARNING "Failed to init tray" with the error; the icon may then be missing or
  // incomplete (an icon that was set appears once a notification area starts). The future
  // never fails.
  QFuture<void> initTray();
  // Tooltip "Vellicor".
  void setTrayToolTip();
  // Removes the icon, waits until no history write is pending (at most kQuitDrainLimit, so
  // nothing copied before the quit is lost) and ends the process with code 0. A second call
  // while waiting does nothing.
  void quitApp();

  void handleTrayClick();
  void showTrayMenu();
  void handleTrayMenuClick(const QString& key);

  static QString iconAsset(bool darkTaskbar);

 private:
  void buildTray(bool darkTaskbar);
  void finishQuit();

  Services services_;
  bool quitting_ = false;
  std::unique_ptr<QTimer> drainTimer_;
  history::Lifetime lifetime_;
};

}  // namespace vellicor::tray
