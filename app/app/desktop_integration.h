#pragma once

#include "core/desktop/desktop_startup.h"
#include "ui/root/notifications_prompt.h"

#include <QIODevice>
#include "core/history/history_actions.h"
#include "core/hotkeys/global_hotkeys.h"
#include "core/hotkeys/hotkey_service.h"
#include "core/notifications/notification_platform.h"
#include "core/notifications/notification_service.h"
#include "core/settings/argb_color.h"
#include "core/state/notifier.h"
#include "core/tray/tray_icon.h"
#include "core/tray/tray_service.h"
#include "core/window/popup_window_control.h"
#include "core/windoweffect/window_effect_service.h"
#include "core/windoweffect/window_effects.h"

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace vellicor::i18n {
class TranslationRegistry;
}
namespace vellicor::runner_api {
class WindowsChannelClient;
}
namespace vellicor::style {
class Theme;
}

namespace vellicor::app {

class AppState;

// The desktop services on this desktop's parts, as the container wires them: the tray icon
// and its menu (the freedesktop system tray over XEmbed), the global hotkeys (X11 key grabs)
// with their three handlers, the notifications (org.freedesktop.Notifications), the window
// effect on the runner's window and the system accent colour. Where a part is missing (not
// X11, no window) a stand-in refuses it, so each service fails in its own
// logged way and start-up goes on. Made at start-up step 1, before anything it serves; the
// pop-up and the state are reached through `Parts` from when they exist. UI thread only.
class DesktopIntegration {
 public:
  struct Parts {
    runner_api::WindowsChannelClient& runner;
    i18n::TranslationRegistry& languages;
    QWindow* window = nullptr;  // the runner's pop-up; null without a runner
    // Null until made (step 6 and step 12).
    std::function<window::PopupWindowControl*()> popup;
    std::function<AppState*()> state;
    std::function<bool()> historyPageMounted;
    std::function<QString()> imagesDir;
    // Opens a stored image for reading (any thread; decrypted in memory when encrypted).
    std::function<std::unique_ptr<QIODevice>(const QString& path)> openImage;
    std::function<void()> scrollHistoryToTop;
  };

  // The wait after a change of the theme's brightness before the effect follows it.
  static constexpr int kThemeEffectDelayMs = 500;

  explicit DesktopIntegration(Parts parts);
  ~DesktopIntegration();
  DesktopIntegration(const DesktopIntegration&) = delete;
  DesktopIntegration& operator=(const DesktopIntegration&) = delete;

  // Start-up step 5 (never fails: the tray logs its own errors).
  QFuture<void> initTray() { return tray_->initTray(); }
  // Start-up step 8.
  QFuture<void> initWindowEffect();
  // Start-up step 12: the system accent (the settings portal, then kdeglobals) through
  // resolveAccentColor; never none.
  static std::optional<settings::ArgbColor> resolveAccentColor();

  settings::HotkeyRegistrar& hotkeys() { return *hotkeyService_; }
  hotkeys::HotkeyService& hotkeyService() { return *hotkeyService_; }
  // For capture: the new-entry notification while the service is ready.
  history::NotifyNewEntry newEntryNotifier() { return notifications_->newEntryNotifier(); }

  // The calls the desktop start-up makes into these services.
  void addCalls(desktop::DesktopStartup::Calls& calls);

  // From the mount on: the effect follows the theme's brightness (half a second after it
  // changed), the tray menu the UI language, and turning notifications on checks that they
  // are allowed while turning them off withdraws the shown ones.
  void follow(style::Theme& theme, state::Notifier<settings::SettingsState>& settings);

  tray::TrayService& tray() { return *tray_; }
  hotkeys::GlobalHotkeys& globalHotkeys() { return *globalHotkeys_; }
  notifications::NotificationService& notifications() { return *notifications_; }
  // The notifications-disabled dialog's link to the views (QML singleton `NotificationsPrompt`).
  ui::NotificationsPrompt& notificationsPrompt() { return notificationsPrompt_; }

 private:
  windoweffect::Brightness themeBrightness() const;

  Parts parts_;
  std::unique_ptr<window::PopupWindowControl> popup_;  // forwards to parts_.popup()
  std::unique_ptr<tray::TrayIcon> trayIcon_;
  std::unique_ptr<tray::TrayService> tray_;
  std::unique_ptr<hotkeys::GlobalHotkeys> globalHotkeys_;
  std::unique_ptr<hotkeys::HotkeyService> hotkeyService_;
  std::unique_ptr<notifications::NotificationPlatform> notificationPlatform_;
  ui::NotificationsPrompt notificationsPrompt_;
  std::unique_ptr<notifications::NotificationService> notifications_;
  std::unique_ptr<windoweffect::WindowEffects> effects_;
  std::unique_ptr<windoweffect::WindowEffectService> effectService_;

  style::Theme* theme_ = nullptr;
  std::optional<bool> lastDark_;
  QTimer themeEffectTimer_;
  std::optional<bool> lastShowNotifications_;
  state::Notifier<settings::SettingsState>::Subscription settingsWatch_;
  std::unique_ptr<QObject> watchContext_;  // owns the Qt connections of follow()
};

}  // namespace vellicor::app
