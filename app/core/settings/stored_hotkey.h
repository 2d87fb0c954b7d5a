#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vellicor::settings {

// The modifier names that stored hotkeys use.
enum class HotkeyModifier { alt, capsLock, control, fn, meta, shift };

// "alt", "capsLock", "control", "fn", "meta", "shift".
QString hotkeyModifierName(HotkeyModifier modifier);

// A hotkey as the recorder gives it: the physical key's USB HID usage (usage page 7 in the
// upper 16 bits, the usage id in the lower 16: C is 458758, V is 458777) and its modifiers.
struct RecordedHotkey {
  std::uint32_t usageCode = 0;
  QList<HotkeyModifier> modifiers;
};

// The stored form: compact JSON with exactly "usageCode" and then "modifiers", the names in
// the order given, e.g. {"usageCode":458758,"modifiers":["control","shift"]}.
QString storedHotkeyJson(std::uint32_t usageCode, const QStringList& modifierNames);

// The stored form of a recorded hotkey: its modifier names sorted in ascending code-unit
// order, each once. Readers treat the modifiers as a set, so the order only fixes the text.
QString hotkeyToStoredJson(const RecordedHotkey& hotkey);

// The keys of the default hotkeys, as HID usages: C and V.
inline constexpr std::uint32_t kUsageKeyC = 0x00070006;
inline constexpr std::uint32_t kUsageKeyV = 0x00070019;

// The default hotkeys: Ctrl+Shift+C shows the pop-up, Ctrl+Shift+V pastes the previous entry,
// Ctrl+Alt+V pastes the entries in sequence. Their modifiers are in the order the stored
// defaults below list them.
RecordedHotkey defaultShowHotkeyMain();
RecordedHotkey defaultPastePreviousHotkey();
RecordedHotkey defaultPasteSequentialHotkey();

// The defaults as stored (storedHotkeyJson of the hotkeys above). They keep the modifier order
// shown here (the paste-sequential default is not in name order); a hotkey stored by
// hotkeyToStoredJson has its names sorted.
inline constexpr char defaultShowHotkeyMainJson[] =
    R"({"usageCode":458758,"modifiers":["control","shift"]})";
inline constexpr char defaultPastePreviousHotkeyJson[] =
    R"({"usageCode":458777,"modifiers":["control","shift"]})";
inline constexpr char defaultPasteSequentialHotkeyJson[] =
    R"({"usageCode":458777,"modifiers":["control","alt"]})";

}  // namespace vellicor::settings
