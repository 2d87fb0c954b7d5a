#pragma once

#include "core/autostart/start_at_login.h"
#include "core/desktop/desktop_startup.h"
#include "core/desktop/edge_trigger_helper.h"
#include "core/desktop/window_watcher.h"
#include "core/window/popup_visibility.h"
#include "core/window/qt_display_info.h"
#include "core/window/qt_popup_window.h"
#include "core/window/window_layout_service.h"
#include "core/window/window_size_store.h"

#include <QObject>

#include <memory>

class QWindow;

namespace vellicor::runner_api {
class WindowsChannelClient;
}

namespace vellicor::app {

// The pop-up's window services on the runner's window, as the container builds them: the
// window and display services, placement and the slide, the screen-edge trigger (made at
// start-up step 6), then, once the views are mounted, the window watcher; and the desktop
// services started after the first frame. Part of the composition root. UI thread only.
class PopupServices {
 public:
  // Settings read by the slide and the watcher; none before the state container exists.
  using CurrentSettings = std::function<std::optional<settings::SettingsState>()>;

  PopupServices(QWindow* window, runner_api::WindowsChannelClient& runner, clock::Clock& clock,
                settings::SettingsPreferences& preferences, CurrentSettings currentSettings);
  ~PopupServices();

  window::WindowLayoutService& layout() { return layout_; }
  window::WindowSizeStore& sizes() { return sizes_; }
  window::PopupVisibility& popup() { return popup_; }
  desktop::EdgeTriggerHelper& edgeTrigger() { return edgeTrigger_; }
  window::QtPopupWindow& window() { return window_; }

  // From the mount on: the window's events go to the watcher.
  void watchWindow();
  // A second start relayed by the runner.
  void showRequested() { window_.reportShowRequest(); }
  // While a window of the program's own is in front of the pop-up (the save dialog), the
  // pop-up does not hide on losing the focus to it, as with keep on top.
  void setHeldOpen(bool held) { heldOpen_ = held; }

  // After the first frame: close prevention on, and the desktop services started with start at
  // login as the XDG autostart entry of this executable, sleep and wake from logind on the
  // system bus, and a theme change of the window refreshing the tray and the effect.
  void startDesktopServices(settings::HotkeyRegistrar& hotkeys, bool showWindowOnStart,
                            desktop::DesktopStartup::Calls calls);
  desktop::DesktopStartup* desktopStartup() { return desktopStartup_.get(); }
  // Ends the desktop services before the services they call go (shutdown).
  void stopDesktopServices();

 private:
  clock::Clock& clock_;
  CurrentSettings currentSettings_;
  window::QtPopupWindow window_;
  window::QtDisplayInfo displays_;
  window::PreferencesWindowSizeStore sizes_;
  window::WindowLayoutService layout_;
  window::PopupVisibility popup_;
  desktop::EdgeTriggerHelper edgeTrigger_;
  std::unique_ptr<desktop::WindowWatcher> watcher_;
  std::unique_ptr<autostart::StartAtLoginEntry> startAtLogin_;
  std::unique_ptr<desktop::SleepWakeMonitor> sleepWake_;
  std::unique_ptr<desktop::DesktopStartup> desktopStartup_;
  std::unique_ptr<QObject> themeWatch_;
  bool heldOpen_ = false;
};

}  // namespace vellicor::app
