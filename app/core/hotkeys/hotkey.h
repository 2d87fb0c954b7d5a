#pragma once

#include "core/hotkeys/physical_keys.h"
#include "core/settings/stored_hotkey.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace vellicor::hotkeys {

using settings::HotkeyModifier;

// Where a hotkey works: "system" is global, whatever application has the focus.
enum class HotkeyScope { system, inapp };

// A global hotkey: a physical key, its modifiers in the order given (names may repeat), the
// scope and an identifier that is a fresh random (version 4) UUID for every hotkey made.
struct Hotkey {
  PhysicalKey key;
  QList<HotkeyModifier> modifiers;
  HotkeyScope scope = HotkeyScope::system;
  QUuid identifier = QUuid::createUuid();

  // "HotKey(key: V (0x00070019), modifiers: [control, shift], scope: system,
  // identifier: 0b0d...)".
  QString toString() const;
};

// The same physical key and equal modifier sets: order and repetition do not matter; the
// scope and the identifier are not compared.
bool sameHotkey(const Hotkey& a, const Hotkey& b);

// Ctrl+Shift+C, Ctrl+Shift+V and Ctrl+Alt+V, each with a fresh identifier.
Hotkey defaultShowMainHotkey();
Hotkey defaultPastePreviousHotkey();
Hotkey defaultPasteSequentialHotkey();

// The keystroke that pastes in the application in front: Ctrl+V, the one the paste sends.
Hotkey pasteKeystroke();
// Whether the chord is a keystroke that pastes by itself (Ctrl+V, Shift+Insert): as a paste
// hotkey it would answer its own paste, and would take the paste from every application.
bool isPasteKeystroke(const Hotkey& hotkey);

// The hotkey a stored text names (settings::storedHotkeyJson). The fallback for an empty text,
// a text that is not a JSON object, or a "usageCode" that is missing, not an integer, or names
// no known key. Of "modifiers" (when it is a list) every text naming one of the six modifiers
// is taken in list order; anything else there is skipped. Never throws.
Hotkey parseStoredHotkey(const QString& text, const Hotkey& fallback);

}  // namespace vellicor::hotkeys
