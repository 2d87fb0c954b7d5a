/*
 * Turns key presses into stored hotkey chords and turns stored chords back into display text, all
 * through one table that ties each key's HID usage id to its evdev code and its US-layout Qt key.
 * recordKeyPress finds the key with recorderKeyForPress, by X11 keycode first and by Qt key
 * second, and stores it as a page-7 usage code with the held modifiers. hotkeyText and hotkeyCaps
 * go the other way: recorderKeyForUsage binary-searches the table by usage id and Qt's native text
 * names the key. When Qt gives no name, the physical key's label or a hex code is used instead.
 * storedHotkey and isPasteKeystroke bridge to the hotkeys module's Hotkey type.
 */
#include "ui/settings/hotkey_keys.h"

#include "core/hotkeys/hotkey.h"

#include <QKeySequence>

#include <algorithm>
#include <array>

namespace vellicor::ui {

namespace {

using settings::HotkeyModifier;

// Usage page 7 sits in the upper 16 bits of a usage code. recorderKeyForUsage rejects any code
// whose upper half differs, and recordKeyPress ORs this value onto the table's 16-bit ids.
constexpr std::uint32_t kUsagePage = 0x00070000u;

// The one table of the recorder, in usage order.
constexpr std::array kKeys = {
    RecorderKey{0x04, 30, Qt::Key_A},
    RecorderKey{0x05, 48, Qt::Key_B},
    RecorderKey{0x06, 46, Qt::Key_C},
    RecorderKey{0x07, 32, Qt::Key_D},
    RecorderKey{0x08, 18, Qt::Key_E},
    RecorderKey{0x09, 33, Qt::Key_F},
    RecorderKey{0x0A, 34, Qt::Key_G},
    RecorderKey{0x0B, 35, Qt::Key_H},
    RecorderKey{0x0C, 23, Qt::Key_I},
    RecorderKey{0x0D, 36, Qt::Key_J},
    RecorderKey{0x0E, 37, Qt::Key_K},
    RecorderKey{0x0F, 38, Qt::Key_L},
    RecorderKey{0x10, 50, Qt::Key_M},
    RecorderKey{0x11, 49, Qt::Key_N},
    RecorderKey{0x12, 24, Qt::Key_O},
    RecorderKey{0x13, 25, Qt::Key_P},
    RecorderKey{0x14, 16, Qt::Key_Q},
    RecorderKey{0x15, 19, Qt::Key_R},
    RecorderKey{0x16, 31, Qt::Key_S},
    RecorderKey{0x17, 20, Qt::Key_T},
    RecorderKey{0x18, 22, Qt::Key_U},
    RecorderKey{0x19, 47, Qt::Key_V},
    RecorderKey{0x1A, 17, Qt::Key_W},
    RecorderKey{0x1B, 45, Qt::Key_X},
    RecorderKey{0x1C, 21, Qt::Key_Y},
    RecorderKey{0x1D, 44, Qt::Key_Z},
    RecorderKey{0x1E, 2, Qt::Key_1},
    RecorderKey{0x1F, 3, Qt::Key_2},
    RecorderKey{0x20, 4, Qt::Key_3},
    RecorderKey{0x21, 5, Qt::Key_4},
    RecorderKey{0x22, 6, Qt::Key_5},
    RecorderKey{0x23, 7, Qt::Key_6},
    RecorderKey{0x24, 8, Qt::Key_7},
    RecorderKey{0x25, 9, Qt::Key_8},
    RecorderKey{0x26, 10, Qt::Key_9},
    RecorderKey{0x27, 11, Qt::Key_0},
    RecorderKey{0x28, 28, Qt::Key_Return},
    RecorderKey{0x29, 1, Qt::Key_Escape},
    RecorderKey{0x2A, 14, Qt::Key_Backspace},
    RecorderKey{0x2B, 15, Qt::Key_Tab},
    RecorderKey{0x2C, 57, Qt::Key_Space},
    RecorderKey{0x2D, 12, Qt::Key_Minus},
    RecorderKey{0x2E, 13, Qt::Key_Equal},
    RecorderKey{0x2F, 26, Qt::Key_BracketLeft},
    RecorderKey{0x30, 27, Qt::Key_BracketRight},
    RecorderKey{0x31, 43, Qt::Key_Backslash},
    RecorderKey{0x33, 39, Qt::Key_Semicolon},
    RecorderKey{0x34, 40, Qt::Key_Apostrophe},
    RecorderKey{0x35, 41, Qt::Key_QuoteLeft},
    RecorderKey{0x36, 51, Qt::Key_Comma},
    RecorderKey{0x37, 52, Qt::Key_Period},
    RecorderKey{0x38, 53, Qt::Key_Slash},
    RecorderKey{0x39, 58, Qt::Key_CapsLock},
    RecorderKey{0x3A, 59, Qt::Key_F1},
    RecorderKey{0x3B, 60, Qt::Key_F2},
    RecorderKey{0x3C, 61, Qt::Key_F3},
    RecorderKey{0x3D, 62, Qt::Key_F4},
    RecorderKey{0x3E, 63, Qt::Key_F5},
    RecorderKey{0x3F, 64, Qt::Key_F6},
    RecorderKey{0x40, 65, Qt::Key_F7},
    RecorderKey{0x41, 66, Qt::Key_F8},
    RecorderKey{0x42, 67, Qt::Key_F9},
    RecorderKey{0x43, 68, Qt::Key_F10},
    RecorderKey{0x44, 87, Qt::Key_F11},
    RecorderKey{0x45, 88, Qt::Key_F12},
    RecorderKey{0x46, 99, Qt::Key_Print},
    RecorderKey{0x47, 70, Qt::Key_ScrollLock},
    RecorderKey{0x48, 119, Qt::Key_Pause},
    RecorderKey{0x49, 110, Qt::Key_Insert},
    RecorderKey{0x4A, 102, Qt::Key_Home},
    RecorderKey{0x4B, 104, Qt::Key_PageUp},
    RecorderKey{0x4C, 111, Qt::Key_Delete},
    RecorderKey{0x4D, 107, Qt::Key_End},
    RecorderKey{0x4E, 109, Qt::Key_PageDown},
    RecorderKey{0x4F, 106, Qt::Key_Right},
    RecorderKey{0x50, 105, Qt::Key_Left},
    RecorderKey{0x51, 108, Qt::Key_Down},
    RecorderKey{0x52, 103, Qt::Key_Up},
    RecorderKey{0x53, 69, Qt::Key_NumLock},
    RecorderKey{0x54, 98, Qt::Key_Slash, true},
    RecorderKey{0x55, 55, Qt::Key_Asterisk, true},
    RecorderKey{0x56, 74, Qt::Key_Minus, true},
    RecorderKey{0x57, 78, Qt::Key_Plus, true},
    RecorderKey{0x58, 96, Qt::Key_Enter, true},
    RecorderKey{0x59, 79, Qt::Key_1, true},
    RecorderKey{0x5A, 80, Qt::Key_2, true},
    RecorderKey{0x5B, 81, Qt::Key_3, true},
    RecorderKey{0x5C, 75, Qt::Key_4, true},
    RecorderKey{0x5D, 76, Qt::Key_5, true},
    RecorderKey{0x5E, 77, Qt::Key_6, true},
    RecorderKey{0x5F, 71, Qt::Key_7, true},
    RecorderKey{0x60, 72, Qt::Key_8, true},
    RecorderKey{0x61, 73, Qt::Key_9, true},
    RecorderKey{0x62, 82, Qt::Key_0, true},
    RecorderKey{0x63, 83, Qt::Key_Period, true},
    RecorderKey{0x64, 86, 0},
    RecorderKey{0x65, 127, Qt::Key_Menu},
    RecorderKey{0x67, 117, Qt::Key_Equal, true},
    RecorderKey{0x68, 183, Qt::Key_F13},
    RecorderKey{0x69, 184, Qt::Key_F14},
    RecorderKey{0x6A, 185, Qt::Key_F15},
    RecorderKey{0x6B, 186, Qt::Key_F16},
    RecorderKey{0x6C, 187, Qt::Key_F17},
    RecorderKey{0x6D, 188, Qt::Key_F18},
    RecorderKey{0x6E, 189, Qt::Key_F19},
    RecorderKey{0x6F, 190, Qt::Key_F20},
    RecorderKey{0x70, 191, Qt::Key_F21},
    RecorderKey{0x71, 192, Qt::Key_F22},
    RecorderKey{0x72, 193, Qt::Key_F23},
    RecorderKey{0x73, 194, Qt::Key_F24},
    RecorderKey{0x7F, 113, Qt::Key_VolumeMute},
    RecorderKey{0x80, 115, Qt::Key_VolumeUp},
    RecorderKey{0x81, 114, Qt::Key_VolumeDown},
    RecorderKey{0xE0, 29, Qt::Key_Control},
    RecorderKey{0xE1, 42, Qt::Key_Shift},
    RecorderKey{0xE2, 56, Qt::Key_Alt},
    RecorderKey{0xE3, 125, Qt::Key_Meta},
    RecorderKey{0xE4, 97, Qt::Key_Control},
    RecorderKey{0xE5, 54, Qt::Key_Shift},
    RecorderKey{0xE6, 100, Qt::Key_AltGr},
    RecorderKey{0xE7, 126, Qt::Key_Meta},
};

// recorderKeyForUsage's lower_bound needs the table in ascending usage-id order. A row added out
// of order fails the build here instead of making lookups silently miss.
static_assert(std::is_sorted(kKeys.begin(), kKeys.end(),
                             [](const RecorderKey& a, const RecorderKey& b) {
                               return a.usageId < b.usageId;
                             }));

// An X11 keycode is the evdev code plus 8, so keycode 38 becomes evdev 30, which is the table's A
// row.
constexpr std::uint32_t kX11KeycodeOffset = 8;

// These Qt keys only modify. Super and Hyper come from no table row, but a press of one still
// keeps the recording pending.
bool isModifierKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
      return true;
    default:
      return false;
  }
}

// Usage ids 0xE0 to 0xE7 are the table's eight modifier rows. This test catches a modifier found
// by its keycode even when Qt reports another key for the press.
bool isModifierUsage(std::uint16_t usageId) {
  return usageId >= 0xE0 && usageId <= 0xE7;
}

// Relies on Qt::Key_F1 to Qt::Key_F24 being consecutive enum values. These are the only keys
// recordKeyPress accepts without a modifier.
bool isFunctionKey(const RecorderKey& key) {
  return key.qtKey >= Qt::Key_F1 && key.qtKey <= Qt::Key_F24;
}

// Display order and Qt's flag of each modifier a chord can carry.
struct ModifierInfo {
  HotkeyModifier modifier;
  Qt::KeyboardModifier flag;
};
// This order fixes the modifier order of every recorded chord and of its caps, so Ctrl comes
// before Shift whatever order they were pressed in. KeypadModifier is absent, so it is never
// recorded as a held modifier.
constexpr std::array kModifiers = {
    ModifierInfo{HotkeyModifier::control, Qt::ControlModifier},
    ModifierInfo{HotkeyModifier::shift, Qt::ShiftModifier},
    ModifierInfo{HotkeyModifier::alt, Qt::AltModifier},
    ModifierInfo{HotkeyModifier::meta, Qt::MetaModifier},
};

// The platform's name of a modifier, as it writes it in a key sequence ("Ctrl").
QString modifierName(Qt::KeyboardModifier flag) {
  // Formats the modifier with a placeholder key, giving for example "Ctrl+A", and keeps what comes
  // before the last '+', giving "Ctrl" in the platform's own spelling.
  const QString text =
      QKeySequence(QKeyCombination(flag, Qt::Key_A)).toString(QKeySequence::NativeText);
  return text.left(text.lastIndexOf(QLatin1Char('+')));
}

// Tries three names in turn: Qt's native text for the table key, then the physical key's label,
// then the usage code zero-padded to eight hex digits (0x70004 prints as 0x00070004).
QString keyName(const settings::RecordedHotkey& hotkey) {
  // A row with qtKey 0 has nothing for Qt to name, so it goes straight to the label.
  if (const auto key = recorderKeyForUsage(hotkey.usageCode); key && key->qtKey != 0) {
    // KeypadModifier makes Qt name a keypad key differently from its main-block twin, such as
    // keypad 1 against the digit row's 1.
    const QKeyCombination combination(key->keypad ? Qt::KeypadModifier : Qt::NoModifier,
                                      static_cast<Qt::Key>(key->qtKey));
    const QString text = QKeySequence(combination).toString(QKeySequence::NativeText);
    if (!text.isEmpty()) {
      return text;
    }
  }
  if (const auto physical = hotkeys::findPhysicalKey(hotkey.usageCode)) {
    return QString::fromUtf8(physical->label);
  }
  return QStringLiteral("0x%1").arg(hotkey.usageCode, 8, 16, QLatin1Char('0'));
}

}  // namespace

// The keycode is tried before the Qt key. A keycode of 8 or less, or one whose evdev value matches
// no row, falls back to the Qt key plus its keypad flag.
std::optional<RecorderKey> recorderKeyForPress(std::uint32_t nativeScanCode, int qtKey,
                                               bool keypad) {
  if (nativeScanCode > kX11KeycodeOffset) {
    const std::uint32_t evdev = nativeScanCode - kX11KeycodeOffset;
    // Linear search, because the table is sorted by usage id, not by evdev code.
    const auto it = std::find_if(kKeys.begin(), kKeys.end(),
                                 [&](const RecorderKey& k) { return k.evdev == evdev; });
    if (it != kKeys.end()) {
      return *it;
    }
  }
  // Among rows with equal Qt keys the first wins, so a Control press without a usable keycode
  // becomes usage 0xE0. The keypad flag keeps keypad Minus apart from the main Minus. Rows with
  // qtKey 0 never match, even a Qt key of 0.
  const auto it = std::find_if(kKeys.begin(), kKeys.end(), [&](const RecorderKey& k) {
    return k.qtKey != 0 && k.qtKey == qtKey && k.keypad == keypad;
  });
  if (it != kKeys.end()) {
    return *it;
  }
  return std::nullopt;
}

std::optional<RecorderKey> recorderKeyForUsage(std::uint32_t usageCode) {
  if ((usageCode & 0xFFFF0000u) != kUsagePage) {
    return std::nullopt;
  }
  const auto id = static_cast<std::uint16_t>(usageCode & 0xFFFFu);
  // lower_bound returns the first row not below the id. The missing id 0x32 therefore lands on the
  // 0x33 row and is rejected by the equality test.
  const auto it =
      std::lower_bound(kKeys.begin(), kKeys.end(), id,
                       [](const RecorderKey& k, std::uint16_t u) { return k.usageId < u; });
  if (it == kKeys.end() || it->usageId != id) {
    return std::nullopt;
  }
  return *it;
}

// Example: Ctrl+Shift+C with X11 keycode 54 gives evdev 46, the C row with usage 0x06. The result
// is usage code 0x00070006 with modifiers [control, shift].
KeyRecording recordKeyPress(std::uint32_t nativeScanCode, int qtKey,
                            Qt::KeyboardModifiers modifiers) {
  KeyRecording result;
  QList<HotkeyModifier> held;
  for (const ModifierInfo& info : kModifiers) {
    if (modifiers.testFlag(info.flag)) {
      held.append(info.modifier);
    }
  }
  // This check comes before the key lookup, so a bare Escape always cancels. With any modifier
  // held, Escape is recorded like any other key.
  if (qtKey == Qt::Key_Escape && held.isEmpty()) {
    result.outcome = KeyRecording::Outcome::cancelled;
    return result;
  }
  const auto key =
      recorderKeyForPress(nativeScanCode, qtKey, modifiers.testFlag(Qt::KeypadModifier));
  // A modifier pressed on its own means the chord is still being built. Either test is enough, so
  // a modifier is caught by its Qt key or by its keycode.
  if (isModifierKey(qtKey) || (key && isModifierUsage(key->usageId))) {
    result.outcome = KeyRecording::Outcome::pending;
    return result;
  }
  // An unknown key is refused, and so is a bare key other than F1-F24: a plain A is refused, while
  // F5 alone is recorded.
  if (!key || (held.isEmpty() && !isFunctionKey(*key))) {
    result.outcome = KeyRecording::Outcome::refused;
    return result;
  }
  result.outcome = KeyRecording::Outcome::recorded;
  // The table row, not the Qt key, fixes the stored code. Any press that resolves to the same row
  // stores the same chord.
  result.hotkey = {.usageCode = kUsagePage | key->usageId, .modifiers = held};
  return result;
}

// Gives one cap for each held modifier, in kModifiers order, then the key's name last. Modifiers
// outside kModifiers add no cap.
QStringList hotkeyCaps(const settings::RecordedHotkey& hotkey) {
  QStringList caps;
  for (const ModifierInfo& info : kModifiers) {
    if (hotkey.modifiers.contains(info.modifier)) {
      caps.append(modifierName(info.flag));
    }
  }
  caps.append(keyName(hotkey));
  return caps;
}

// Builds one QKeySequence from all flags and the key, so the platform joins them in its own way.
// Only when the row has no Qt key, or Qt returns empty text, does it fall back to the caps joined
// with '+'.
QString hotkeyText(const settings::RecordedHotkey& hotkey) {
  Qt::KeyboardModifiers flags;
  for (const ModifierInfo& info : kModifiers) {
    if (hotkey.modifiers.contains(info.modifier)) {
      flags |= info.flag;
    }
  }
  const auto key = recorderKeyForUsage(hotkey.usageCode);
  if (key && key->qtKey != 0) {
    if (key->keypad) {
      flags |= Qt::KeypadModifier;
    }
    const QString text = QKeySequence(QKeyCombination(flags, static_cast<Qt::Key>(key->qtKey)))
                             .toString(QKeySequence::NativeText);
    if (!text.isEmpty()) {
      return text;
    }
  }
  return hotkeyCaps(hotkey).join(QLatin1Char('+'));
}

bool isPasteKeystroke(const settings::RecordedHotkey& hotkey) {
  hotkeys::Hotkey chord;
  // Builds a Hotkey from the usage code and modifiers, with an empty label, for
  // hotkeys::isPasteKeystroke to judge.
  chord.key = hotkeys::PhysicalKey{hotkey.usageCode, ""};
  chord.modifiers = hotkey.modifiers;
  return hotkeys::isPasteKeystroke(chord);
}

settings::RecordedHotkey storedHotkey(const QString& json,
                                      const settings::RecordedHotkey& fallback) {
  hotkeys::Hotkey fallbackHotkey;
  // The fallback takes the physical key's label when the code is known, else an empty label. The
  // result keeps only the usage code and modifiers, so the label is dropped either way.
  fallbackHotkey.key = hotkeys::findPhysicalKey(fallback.usageCode)
                           .value_or(hotkeys::PhysicalKey{fallback.usageCode, ""});
  fallbackHotkey.modifiers = fallback.modifiers;
  const hotkeys::Hotkey parsed = hotkeys::parseStoredHotkey(json, fallbackHotkey);
  return {.usageCode = parsed.key.usageCode, .modifiers = parsed.modifiers};
}

}  // namespace vellicor::ui
