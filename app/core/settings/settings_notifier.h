#pragma once

#include "core/settings/settings_preferences.h"
#include "core/settings/settings_side_effects.h"
#include "core/settings/settings_state.h"
#include "core/state/notifier.h"

#include <QFuture>

#include <functional>

namespace vellicor::settings {

// Holds the current SettingsState and is the only way to change a setting. Every setter runs
// three steps, each after the previous one completed:
//   1. save its one preference key;
//   2. publish settingsCopyWith of the state current at that moment, with only its own field
//      replaced;
//   3. apply its own side effect (hotkey setters: registerHotkeys with the three texts of the
//      new state; setEdgeTrigger: configureEdgeTrigger; setWindowOnRight: updateWindowBounds
//      animated, then configureEdgeTrigger).
// A failing save fails the returned future at step 1: nothing is published, no side effect
// runs. A failing side effect fails the future after the state was published. The setters
// catch nothing. Only setWindowOnRight compares: with the current value it does nothing at
// all. UI thread only. The preferences and the side-effect objects must outlive the notifier
// and every future it returned.
class SettingsNotifier : public state::Notifier<SettingsState> {
 public:
  struct SideEffects {
    HotkeyRegistrar& hotkeys;
    EdgeTriggerConfigurator& edgeTrigger;
    WindowBoundsUpdater& windowBounds;
  };

  // The initial state is loadSettings() of persistence; nothing is written.
  SettingsNotifier(SettingsPreferences& persistence, SideEffects effects);

  SettingsPreferences& persistence() const { return persistence_; }

  QFuture<void> setThemeMode(ThemeMode mode);
  QFuture<void> setPrimaryColor(std::optional<ArgbColor> color);          // none clears
  QFuture<void> setLocaleSetting(std::optional<i18n::AppLocale> locale);  // none clears
  QFuture<void> setHistoryDepth(qint64 depth);  // stored as given; callers clamp
  QFuture<void> setHistoryEncryption(bool value);
  QFuture<void> setAutostart(bool value);
  QFuture<void> setShowNotifications(bool value);
  QFuture<void> setNotificationSound(bool value);
  QFuture<void> setPreserveFormatting(bool value);
  QFuture<void> setIgnoreImages(bool value);
  QFuture<void> setIgnoreFiles(bool value);
  QFuture<void> setKeepOnTop(bool value);
  QFuture<void> setSlideAnimation(bool value);
  QFuture<void> setEdgeTrigger(bool value);
  QFuture<void> setWindowOnRight(bool value);
  QFuture<void> setShowHotkeyMain(const RecordedHotkey& hotkey);
  QFuture<void> setPastePreviousHotkey(const RecordedHotkey& hotkey);
  QFuture<void> setPasteSequentialHotkey(const RecordedHotkey& hotkey);

 private:
  using SideEffect = std::function<QFuture<void>(const SettingsState& published)>;

  QFuture<void> apply(const std::function<void()>& save, const SettingsCopyWith& change,
                      const SideEffect& effect = {});
  SideEffect registerHotkeys() const;

  SettingsPreferences& persistence_;
  SideEffects effects_;
};

}  // namespace vellicor::settings
