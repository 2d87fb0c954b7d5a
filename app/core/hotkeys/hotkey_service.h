#pragma once

#include "core/hotkeys/global_hotkeys.h"
#include "core/hotkeys/hotkey.h"
#include "core/settings/settings_side_effects.h"

#include <functional>
#include <optional>

namespace vellicor::hotkeys {

// Keeps exactly the wanted global hotkeys registered: show or hide the pop-up, paste the
// previous entry, paste sequentially. Each combination is registered at most once: the show
// hotkey always wins, paste previous is left out when it equals show, paste sequential when
// it equals either of the others (the settings keep their values). A paste hotkey that is a
// keystroke pasting by itself (isPasteKeystroke: Ctrl+V, Shift+Insert) is refused: the paste
// it sends would press it again. Failures are logged on HotkeyHelper and swallowed. While
// suspended (the hotkey recorder is open) nothing is held, so the keys reach the focused
// window; resuming registers what the settings want by then. UI thread only; `platform` must
// outlive the service.
class HotkeyService final : public settings::HotkeyRegistrar {
 public:
  struct Handlers {
    std::function<void()> toggleWindow;
    std::function<void()> pastePrevious;
    std::function<void()> pasteSequential;
  };

  HotkeyService(GlobalHotkeys& platform, Handlers handlers);

  // Brings the registrations in line with the three stored texts (parseStoredHotkey with the
  // defaults). The first call in the process first releases every hotkey. Every stale
  // registration is released before any new one is made, so two hotkeys that swap
  // combinations both end up registered. A combination that is already registered for its
  // hotkey is left alone; one whose registration failed is tried again on the next call.
  // The future is finished when it returns and never fails.
  QFuture<void> registerHotkeys(const QString& pastePreviousJson,
                                const QString& pasteSequentialJson,
                                const QString& showMainJson) override;

  // Releases every registration until the matching resume(); calls nest. registerHotkeys
  // while suspended only takes note of what is wanted.
  void suspend();
  void resume();
  bool suspended() const { return suspensions_ > 0; }

  const std::optional<Hotkey>& registeredShowMainHotkey() const { return showMain_.registered; }
  const std::optional<Hotkey>& registeredPastePreviousHotkey() const {
    return pastePrevious_.registered;
  }
  const std::optional<Hotkey>& registeredPasteSequentialHotkey() const {
    return pasteSequential_.registered;
  }

 private:
  struct Slot {
    std::optional<Hotkey> registered;
    std::function<void()> handler;
    std::optional<Hotkey> wanted;
  };

  void unregisterAllHotkeysOnce();
  // Brings the registrations in line with what the slots want (nothing while suspended).
  void apply();
  // The two halves of replacing one registration by `wanted` (none: nothing wanted).
  void releaseIfStale(Slot& slot, const std::optional<Hotkey>& wanted);
  void registerIfMissing(Slot& slot, const std::optional<Hotkey>& wanted);

  GlobalHotkeys& platform_;
  Slot showMain_;
  Slot pastePrevious_;
  Slot pasteSequential_;
  bool allHotkeysUnregistered_ = false;
  int suspensions_ = 0;
};

}  // namespace vellicor::hotkeys
