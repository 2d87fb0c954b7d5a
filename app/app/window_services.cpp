/*
 * Builds the window-side services around one window: the layout gets window_, displays_, the
 * runner, sizes_ and the clock, the popup gets that layout, and the edge trigger gets the popup.
 * The popup and watcher call currentSettings_ each time they need a setting, so they see changes
 * without being rebuilt. watchWindow() and startDesktopServices() each build their object only
 * once and return at once on later calls; startDesktopServices() makes sure the watcher exists
 * first.
 */
#include "app/window_services.h"

#include "core/runner_api/windows_channel_client.h"

namespace vellicor::app {

WindowServices::WindowServices(QWindow* window, runner_api::WindowsChannelClient& runner,
                               clock::Clock& clock, settings::SettingsPreferences& preferences,
                               CurrentSettings currentSettings)
    : clock_(clock),
      currentSettings_(std::move(currentSettings)),
      window_(window),
      sizes_(preferences),
      layout_(window_, displays_, runner, sizes_, clock),
      popup_(layout_,
             [this] {
               // Both true while no settings are reachable.
               window::PopupSettings settings;
               if (const auto current = currentSettings_()) {
                 settings.windowOnRight = current->windowOnRight;
                 settings.slideAnimation = current->slideAnimation;
               }
               return settings;
             }),
      edgeTrigger_(runner, popup_, clock, [&runner](runner_api::EdgeTriggerHandler handler) {
        runner.setEdgeTriggerHandler(std::move(handler));
      }) {}

WindowServices::~WindowServices() = default;

void WindowServices::watchWindow() {
  // A second call keeps the first watcher.
  if (watcher_) {
    return;
  }
  watcher_ = std::make_unique<desktop::WindowWatcher>(window_, window_, popup_, layout_, clock_,
                                                      [this] {
                                                        // keepOnTop is read anew on every query, and missing
                                                        // settings count as false.
                                                        const auto current = currentSettings_();
                                                        return current && current->keepOnTop;
                                                      });
}

void WindowServices::startDesktopServices(settings::HotkeyRegistrar& hotkeys,
                                          autostart::StartAtLoginEntry& startAtLogin,
                                          desktop::SleepWakeMonitor& sleepWake,
                                          bool showWindowOnStart,
                                          desktop::DesktopServices::Calls calls) {
  if (desktopServices_) {
    return;
  }
  // Close prevention needs the watcher, so watchWindow() runs first; it does nothing if the
  // watcher already exists.
  watchWindow();
  watcher_->enableClosePrevention();
  desktopServices_ = std::make_unique<desktop::DesktopServices>(
      hotkeys, edgeTrigger_, popup_, startAtLogin, sleepWake, clock_, showWindowOnStart,
      std::move(calls));
  // Runs once, right after construction, because the guard above stops any second call.
  desktopServices_->initDesktopServices();
}

}  // namespace vellicor::app
