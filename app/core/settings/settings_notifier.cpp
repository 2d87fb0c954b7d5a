/*
 * Runs every SettingsNotifier setter through one helper, apply. Each setter wraps its own save
 * call and a SettingsCopyWith that names only its field, and some add a side effect built from
 * references held in effects_. apply turns exceptions from the save, or from starting the side
 * effect, into failed futures. It publishes only after the save has returned and hands the effect
 * the state it just published. The side-effect lambdas capture the service objects by reference,
 * so those objects must live until their futures and continuations complete.
 */
#include "core/settings/settings_notifier.h"

#include <exception>

namespace vellicor::settings {
namespace {

// Call only inside a catch handler: std::current_exception() captures the exception in flight, so
// the returned future rethrows it on result() or waitForFinished().
QFuture<void> failed() {
  return QtFuture::makeExceptionalFuture<void>(std::current_exception());
}

}  // namespace

// The full state is loaded before any setter can run and becomes the base Notifier's first value;
// effects_ holds references to the caller's services, not copies.
SettingsNotifier::SettingsNotifier(SettingsPreferences& persistence, SideEffects effects)
    : state::Notifier<SettingsState>(persistence.loadSettings()),
      persistence_(persistence),
      effects_(effects) {}

// Runs synchronously up to the effect: a throw from save() returns before set() is reached, so the
// published state stays as it was. With no effect the result is a ready future; otherwise the
// effect's own future is returned, and a throw while starting it also becomes a failed future.
QFuture<void> SettingsNotifier::apply(const std::function<void()>& save,
                                      const SettingsCopyWith& change, const SideEffect& effect) {
  try {
    save();
  } catch (...) {
    return failed();
  }
  // Built from value() at this moment, after the save, so only the field named in change differs
  // from the previous state.
  const SettingsState published = value().copyWith(change);
  set(published);
  if (!effect) {
    return QtFuture::makeReadyFuture();
  }
  try {
    return effect(published);
  } catch (...) {
    return failed();
  }
}

// Re-registers all three hotkeys from the published state even when only one changed, passing them
// in the registrar's parameter order: previous, sequential, main.
SettingsNotifier::SideEffect SettingsNotifier::registerHotkeys() const {
  HotkeyRegistrar& hotkeys = effects_.hotkeys;
  return [&hotkeys](const SettingsState& s) {
    return hotkeys.registerHotkeys(s.pastePreviousHotkey, s.pasteSequentialHotkey,
                                   s.showHotkeyMain);
  };
}

QFuture<void> SettingsNotifier::setThemeMode(ThemeMode mode) {
  return apply([&] { persistence_.saveThemeMode(mode); }, {.themeMode = mode});
}

QFuture<void> SettingsNotifier::setPrimaryColor(std::optional<ArgbColor> color) {
  return apply([&] { persistence_.savePrimaryColor(color); }, {.primaryColor = color});
}

QFuture<void> SettingsNotifier::setLocaleSetting(std::optional<i18n::AppLocale> locale) {
  return apply([&] { persistence_.saveLocale(locale); }, {.locale = locale});
}

QFuture<void> SettingsNotifier::setHistoryDepth(qint64 depth) {
  return apply([&] { persistence_.saveHistoryDepth(depth); }, {.historyDepth = depth});
}

QFuture<void> SettingsNotifier::setHistoryEncryption(bool v) {
  return apply([&] { persistence_.saveHistoryEncryption(v); }, {.historyEncryption = v});
}

QFuture<void> SettingsNotifier::setAutostart(bool v) {
  return apply([&] { persistence_.saveAutostart(v); }, {.autostart = v});
}

QFuture<void> SettingsNotifier::setShowNotifications(bool v) {
  return apply([&] { persistence_.saveShowNotifications(v); }, {.showNotifications = v});
}

QFuture<void> SettingsNotifier::setNotificationSound(bool v) {
  return apply([&] { persistence_.saveNotificationSound(v); }, {.notificationSound = v});
}

QFuture<void> SettingsNotifier::setPreserveFormatting(bool v) {
  return apply([&] { persistence_.savePreserveFormatting(v); }, {.preserveFormatting = v});
}

QFuture<void> SettingsNotifier::setIgnoreImages(bool v) {
  return apply([&] { persistence_.saveIgnoreImages(v); }, {.ignoreImages = v});
}

QFuture<void> SettingsNotifier::setIgnoreFiles(bool v) {
  return apply([&] { persistence_.saveIgnoreFiles(v); }, {.ignoreFiles = v});
}

QFuture<void> SettingsNotifier::setKeepOnTop(bool v) {
  return apply([&] { persistence_.saveKeepOnTop(v); }, {.keepOnTop = v});
}

QFuture<void> SettingsNotifier::setSlideAnimation(bool v) {
  return apply([&] { persistence_.saveSlideAnimation(v); }, {.slideAnimation = v});
}

QFuture<void> SettingsNotifier::setEdgeTrigger(bool v) {
  // The effect reads both edgeTrigger and windowOnRight from the published state, so the monitor
  // is set up on the side currently stored.
  EdgeTriggerConfigurator& edge = effects_.edgeTrigger;
  return apply([&] { persistence_.saveEdgeTrigger(v); }, {.edgeTrigger = v},
               [&edge](const SettingsState& s) {
                 return edge.configureEdgeTrigger(s.edgeTrigger, s.windowOnRight);
               });
}

QFuture<void> SettingsNotifier::setWindowOnRight(bool v) {
  // An unchanged side returns before saving, publishing or animating, so no window redock runs for
  // a no-op.
  if (v == value().windowOnRight) {
    return QtFuture::makeReadyFuture();
  }
  EdgeTriggerConfigurator& edge = effects_.edgeTrigger;
  WindowBoundsUpdater& bounds = effects_.windowBounds;
  return apply(
      [&] { persistence_.saveWindowOnRight(v); }, {.windowOnRight = v},
      [&edge, &bounds](const SettingsState& s) {
        // The edge monitor follows once the window has been docked again.
        const bool enabled = s.edgeTrigger;
        const bool onRight = s.windowOnRight;
        // The flags are copied into the continuation because s refers to apply's local state,
        // which is gone when then() runs. unwrap() flattens the nested future, so the result
        // completes only when configureEdgeTrigger's future does; a failed updateWindowBounds
        // skips the continuation and its exception propagates.
        return bounds.updateWindowBounds(std::nullopt, true)
            .then([&edge, enabled, onRight] { return edge.configureEdgeTrigger(enabled, onRight); })
            .unwrap();
      });
}

QFuture<void> SettingsNotifier::setShowHotkeyMain(const RecordedHotkey& hotkey) {
  // Converted once, so the saved key and the published field hold identical JSON text.
  const QString json = hotkeyToStoredJson(hotkey);
  return apply([&] { persistence_.saveShowHotkeyMain(json); }, {.showHotkeyMain = json},
               registerHotkeys());
}

QFuture<void> SettingsNotifier::setPastePreviousHotkey(const RecordedHotkey& hotkey) {
  const QString json = hotkeyToStoredJson(hotkey);
  return apply([&] { persistence_.savePastePreviousHotkey(json); }, {.pastePreviousHotkey = json},
               registerHotkeys());
}

QFuture<void> SettingsNotifier::setPasteSequentialHotkey(const RecordedHotkey& hotkey) {
  const QString json = hotkeyToStoredJson(hotkey);
  return apply([&] { persistence_.savePasteSequentialHotkey(json); },
               {.pasteSequentialHotkey = json}, registerHotkeys());
}

}  // namespace vellicor::settings
