#pragma once

#include "core/autostart/start_at_login.h"
#include "core/clock/clock.h"
#include "core/desktop/sleep_wake.h"
#include "core/history/future_utils.h"
#include "core/settings/settings_side_effects.h"
#include "core/settings/settings_state.h"
#include "core/window/popup_window_control.h"

#include <QFuture>

#include <functional>
#include <memory>

namespace vellicor::desktop {

// Starts the desktop services once the history window has drawn its first frame: the window
// effect, the global hotkeys, the screen-edge trigger, and one second later the
// start-at-login entry, the first showing of the pop-up and the notification check. Also
// receives the sleep-and-wake events and refreshes the tray icon and the window effect a
// second after a theme change.
//
// Each service's failure is logged on "Init" and the others still start. Every dependency
// must outlive this object. UI thread only.
class DesktopStartup {
 public:
  // The services started here that belong to other modules (tray, window effect,
  // notifications, clipboard capture, settings), as calls. An empty call is skipped.
  struct Calls {
    std::function<settings::SettingsState()> currentSettings;
    std::function<QFuture<void>()> applyWindowEffect;
    std::function<QFuture<void>()> initTray;
    std::function<QFuture<void>()> initNotifications;
    std::function<QFuture<void>()> checkNotificationsEnabled;
    // Whether the history page is still mounted (its context can be used).
    std::function<bool()> historyPageMounted;
    // Dispatches a ReadClipboardAction without force.
    std::function<void()> readClipboard;
  };

  static constexpr int kDelayedStartupMs = 1000;
  static constexpr int kRefreshDelayMs = 1000;

  DesktopStartup(settings::HotkeyRegistrar& hotkeys, settings::EdgeTriggerConfigurator& edge,
                 window::PopupWindowControl& popup, autostart::StartAtLoginEntry& startAtLogin,
                 SleepWakeMonitor& sleepWake, clock::Clock& clock, bool showWindowOnStart,
                 Calls calls);
  DesktopStartup(const DesktopStartup&) = delete;
  DesktopStartup& operator=(const DesktopStartup&) = delete;
  ~DesktopStartup();

  // Runs once, after the history page's first frame; a second call does nothing. Finishes
  // when the notifications are initialised (the delayed start-up is not awaited).
  QFuture<void> initDesktopServices();

  // One second after initDesktopServices: the start-at-login entry follows the current
  // autostart setting; unless started at login, the pop-up is shown and then, when
  // notifications are on and the page is mounted, their permission is checked.
  void runDelayedStartup();

  // Makes the start-at-login entry present or absent; false (with a WARNING on
  // "AutoStartHelper") when that failed.
  bool syncAutostart(bool enabled);

  void handleSleepEvent(const QString& name);

  // A second from now: initTray and, while the page is mounted, applyWindowEffect. Errors are
  // swallowed. Calls within that second share one refresh.
  void refreshTrayAndEffectLater();

  bool delayedStartupPending() const { return delayed_ != nullptr; }

 private:
  void startServices();

  settings::HotkeyRegistrar& hotkeys_;
  settings::EdgeTriggerConfigurator& edge_;
  window::PopupWindowControl& popup_;
  autostart::StartAtLoginEntry& startAtLogin_;
  SleepWakeMonitor& sleepWake_;
  clock::Clock& clock_;
  bool showWindowOnStart_;
  Calls calls_;
  bool started_ = false;
  std::shared_ptr<QPromise<void>> initDone_;
  std::unique_ptr<clock::TimerHandle> delayed_;
  std::unique_ptr<clock::TimerHandle> refresh_;
  history::Lifetime lifetime_;
};

}  // namespace vellicor::desktop
