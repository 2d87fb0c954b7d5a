#pragma once

#include "core/hotkeys/hotkey.h"

#include <functional>
#include <stdexcept>

namespace vellicor::hotkeys {

// A refused global-hotkey request; what() says why.
class HotkeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system's global hotkeys (X11: key grabs on the root window; Windows: RegisterHotKey).
// A registration is known by its combination (sameHotkey). Calls are synchronous and throw
// HotkeyError when refused; a refused call changes nothing. Handlers run on the UI thread
// from the event loop, once per press (key down). UI thread only.
class GlobalHotkeys {
 public:
  virtual ~GlobalHotkeys() = default;

  // Starts calling onKeyDown for each press of the combination. Throws when the system
  // cannot take it (another application holds it, a key or modifier it cannot grab) and
  // when this object already holds the same combination.
  virtual void registerHotkey(const Hotkey& hotkey, std::function<void()> onKeyDown) = 0;
  // Releases the combination; throws when it is not registered here.
  virtual void unregisterHotkey(const Hotkey& hotkey) = 0;
  // Releases every combination this application holds.
  virtual void unregisterAll() = 0;
  // This application is about to send the key press `chord` itself (the paste keystroke).
  // The keyboard is released should a hotkey's press hold it, so the keys reach the focused
  // window; should the chord hit one of the registered combinations, that press is not the
  // user's: it runs no handler. A system that never reports an application's own key events
  // ignores this.
  virtual void expectSyntheticPress(const Hotkey& chord) { static_cast<void>(chord); }
};

}  // namespace vellicor::hotkeys
