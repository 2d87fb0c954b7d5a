#pragma once

#include "core/settings/stored_hotkey.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <cstdint>
#include <optional>

namespace vellicor::ui {

// One keyboard key as the hotkey recorder knows it: its USB HID usage id (page 7), its Linux
// evdev code (X11 keycodes are evdev + 8) and the Qt key it produces on a US layout
// (keypad keys with Qt::KeypadModifier). Zero where a key has none.
struct RecorderKey {
  std::uint16_t usageId = 0;
  std::uint8_t evdev = 0;
  int qtKey = 0;
  bool keypad = false;
};

// The key of an X11 keycode (evdev + 8), else of a Qt key (keypad or not); none when unknown.
std::optional<RecorderKey> recorderKeyForPress(std::uint32_t nativeScanCode, int qtKey,
                                               bool keypad);
// The key of a HID usage code (page 7 in the upper 16 bits); none when unknown.
std::optional<RecorderKey> recorderKeyForUsage(std::uint32_t usageCode);

// What one key press does to a recording.
struct KeyRecording {
  enum class Outcome {
    recorded,   // `hotkey` holds the chord
    pending,    // a modifier alone: keep waiting for the key
    refused,    // a key a global hotkey cannot use (unknown, or no modifier with it)
    cancelled,  // Escape without modifiers
  };
  Outcome outcome = Outcome::pending;
  settings::RecordedHotkey hotkey;
};

// Records a chord from a key press: the key by its X11 keycode (evdev + 8) or, without one,
// by its Qt key; Ctrl, Shift, Alt and Meta (the Super key) as modifiers, in that order. A
// key needs at least one modifier, except F1-F24.
KeyRecording recordKeyPress(std::uint32_t nativeScanCode, int qtKey,
                            Qt::KeyboardModifiers modifiers);

// The chord as the platform writes key sequences ("Ctrl+Shift+C", "Meta+V"), and as key caps
// (["Ctrl", "Shift", "C"]). A key Qt cannot name shows the physical key's label.
QString hotkeyText(const settings::RecordedHotkey& hotkey);
QStringList hotkeyCaps(const settings::RecordedHotkey& hotkey);

// Whether the chord pastes by itself (Ctrl+V, Shift+Insert): no paste hotkey may use it.
bool isPasteKeystroke(const settings::RecordedHotkey& hotkey);

// The recorded form of a stored hotkey text, with the fallback's for an unreadable one.
settings::RecordedHotkey storedHotkey(const QString& json,
                                      const settings::RecordedHotkey& fallback);

}  // namespace vellicor::ui
