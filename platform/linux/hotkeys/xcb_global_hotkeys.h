#pragma once

#include "core/hotkeys/global_hotkeys.h"
#include "hotkeys/bounded_event_pump.h"
#include "hotkeys/synthetic_key_filter.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct xcb_connection_t;
class QSocketNotifier;

namespace vellicor::platform::linux_desktop {

// Global hotkeys on X11: passive key grabs on the root window over a connection of its own.
// Each hotkey is grabbed four times, with and without Lock and NumLock (Mod2), so it works
// whatever their state. The key is the usage's evdev code + 8 (hid_keycodes.h); the modifiers
// are control = Control, shift = Shift, alt = Mod1, meta = Mod4 (Super), capsLock = Lock;
// fn has no X11 modifier and is refused. A grab that another client holds (BadAccess) is
// refused and leaves nothing grabbed; so is a combination this object already holds (the
// server would accept it silently, and the later ungrab of either would take both).
// On a press the keyboard grab is released at once, so keys sent in reply (the paste)
// reach the focused window. A press that this program announced as its own
// (expectSyntheticPress) runs no handler. Handlers are called from the event loop, a bounded
// batch of events per turn. UI thread only.
class XcbGlobalHotkeys final : public QObject, public hotkeys::GlobalHotkeys {
  Q_OBJECT

 public:
  // Connects to `displayName` (null: $DISPLAY). Throws HotkeyError when no display answers.
  explicit XcbGlobalHotkeys(const char* displayName = nullptr);
  ~XcbGlobalHotkeys() override;
  XcbGlobalHotkeys(const XcbGlobalHotkeys&) = delete;
  XcbGlobalHotkeys& operator=(const XcbGlobalHotkeys&) = delete;

  void registerHotkey(const hotkeys::Hotkey& hotkey, std::function<void()> onKeyDown) override;
  void unregisterHotkey(const hotkeys::Hotkey& hotkey) override;
  void unregisterAll() override;
  void expectSyntheticPress(const hotkeys::Hotkey& chord) override;

  // The keycode and modifier mask a hotkey is grabbed with; throws HotkeyError for a key
  // without keycode or the fn modifier.
  using Combination = SyntheticKeyFilter::Combination;
  static Combination combinationOf(const hotkeys::Hotkey& hotkey);

 signals:
  // A grabbed combination was pressed; `serverTime` is the event's X timestamp (ms).
  void hotkeyPressed(std::uint32_t serverTime);

 private:
  struct Grab {
    Combination combination;
    std::shared_ptr<std::function<void()>> onKeyDown;
  };

  // Takes one queued event and handles it; false when none was queued.
  bool handleOneEvent();
  void scheduleRead();
  void ungrab(const Combination& combination);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  BoundedEventPump pump_;
  std::vector<Grab> grabs_;
  SyntheticKeyFilter synthetic_;
};

}  // namespace vellicor::platform::linux_desktop
