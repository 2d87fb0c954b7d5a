/*
 * Maps USB HID keyboard usage codes to the labels shown to users. One constexpr table backs both
 * functions, and a compile-time check keeps it sorted by usage code. knownPhysicalKeys hands out
 * the whole table as a span, and findPhysicalKey binary-searches it for one code. The table holds
 * only usage page 7, so a code with any other page finds nothing.
 */
#include "core/hotkeys/physical_keys.h"

#include <algorithm>
#include <array>

namespace vellicor::hotkeys {

namespace {

// Builds a full usage code from a keyboard-page usage id by ORing page 7 into the upper 16 bits:
// k(0x19) gives 0x00070019, the V key. Ids must stay below 0x10000 to leave the page bits
// untouched, and every id in the table is below 0x100.
constexpr std::uint32_t k(std::uint32_t usageId) {
  return 0x00070000u | usageId;
}

// Entries must stay in ascending usage order because findPhysicalKey's lower_bound depends on it,
// so a new key goes in at its numeric place. Ids with no entry, such as 0x82-0x84, 0x86, 0x8C-0x8F
// and 0x95-0xDF, make findPhysicalKey return none. The eight modifiers, 0xE0 to 0xE7, come last.
constexpr std::array kKeys = {
    PhysicalKey{k(0x04), "A"},
    PhysicalKey{k(0x05), "B"},
    PhysicalKey{k(0x06), "C"},
    PhysicalKey{k(0x07), "D"},
    PhysicalKey{k(0x08), "E"},
    PhysicalKey{k(0x09), "F"},
    PhysicalKey{k(0x0A), "G"},
    PhysicalKey{k(0x0B), "H"},
    PhysicalKey{k(0x0C), "I"},
    PhysicalKey{k(0x0D), "J"},
    PhysicalKey{k(0x0E), "K"},
    PhysicalKey{k(0x0F), "L"},
    PhysicalKey{k(0x10), "M"},
    PhysicalKey{k(0x11), "N"},
    PhysicalKey{k(0x12), "O"},
    PhysicalKey{k(0x13), "P"},
    PhysicalKey{k(0x14), "Q"},
    PhysicalKey{k(0x15), "R"},
    PhysicalKey{k(0x16), "S"},
    PhysicalKey{k(0x17), "T"},
    PhysicalKey{k(0x18), "U"},
    PhysicalKey{k(0x19), "V"},
    PhysicalKey{k(0x1A), "W"},
    PhysicalKey{k(0x1B), "X"},
    PhysicalKey{k(0x1C), "Y"},
    PhysicalKey{k(0x1D), "Z"},
    PhysicalKey{k(0x1E), "1"},
    PhysicalKey{k(0x1F), "2"},
    PhysicalKey{k(0x20), "3"},
    PhysicalKey{k(0x21), "4"},
    PhysicalKey{k(0x22), "5"},
    PhysicalKey{k(0x23), "6"},
    PhysicalKey{k(0x24), "7"},
    PhysicalKey{k(0x25), "8"},
    PhysicalKey{k(0x26), "9"},
    PhysicalKey{k(0x27), "0"},
    PhysicalKey{k(0x28), "Enter"},
    PhysicalKey{k(0x29), "Escape"},
    PhysicalKey{k(0x2A), "Backspace"},
    PhysicalKey{k(0x2B), "Tab"},
    PhysicalKey{k(0x2C), "Space"},
    PhysicalKey{k(0x2D), "-"},
    PhysicalKey{k(0x2E), "="},
    PhysicalKey{k(0x2F), "["},
    PhysicalKey{k(0x30), "]"},
    PhysicalKey{k(0x31), "\\"},
    PhysicalKey{k(0x32), "#"},
    PhysicalKey{k(0x33), ";"},
    PhysicalKey{k(0x34), "'"},
    PhysicalKey{k(0x35), "`"},
    PhysicalKey{k(0x36), ","},
    PhysicalKey{k(0x37), "."},
    PhysicalKey{k(0x38), "/"},
    PhysicalKey{k(0x39), "Caps Lock"},
    PhysicalKey{k(0x3A), "F1"},
    PhysicalKey{k(0x3B), "F2"},
    PhysicalKey{k(0x3C), "F3"},
    PhysicalKey{k(0x3D), "F4"},
    PhysicalKey{k(0x3E), "F5"},
    PhysicalKey{k(0x3F), "F6"},
    PhysicalKey{k(0x40), "F7"},
    PhysicalKey{k(0x41), "F8"},
    PhysicalKey{k(0x42), "F9"},
    PhysicalKey{k(0x43), "F10"},
    PhysicalKey{k(0x44), "F11"},
    PhysicalKey{k(0x45), "F12"},
    PhysicalKey{k(0x46), "Print Screen"},
    PhysicalKey{k(0x47), "Scroll Lock"},
    PhysicalKey{k(0x48), "Pause"},
    PhysicalKey{k(0x49), "Insert"},
    PhysicalKey{k(0x4A), "Home"},
    PhysicalKey{k(0x4B), "Page Up"},
    PhysicalKey{k(0x4C), "Delete"},
    PhysicalKey{k(0x4D), "End"},
    PhysicalKey{k(0x4E), "Page Down"},
    PhysicalKey{k(0x4F), "Right"},
    PhysicalKey{k(0x50), "Left"},
    PhysicalKey{k(0x51), "Down"},
    PhysicalKey{k(0x52), "Up"},
    PhysicalKey{k(0x53), "Num Lock"},
    PhysicalKey{k(0x54), "Num /"},
    PhysicalKey{k(0x55), "Num *"},
    PhysicalKey{k(0x56), "Num -"},
    PhysicalKey{k(0x57), "Num +"},
    PhysicalKey{k(0x58), "Num Enter"},
    PhysicalKey{k(0x59), "Num 1"},
    PhysicalKey{k(0x5A), "Num 2"},
    PhysicalKey{k(0x5B), "Num 3"},
    PhysicalKey{k(0x5C), "Num 4"},
    PhysicalKey{k(0x5D), "Num 5"},
    PhysicalKey{k(0x5E), "Num 6"},
    PhysicalKey{k(0x5F), "Num 7"},
    PhysicalKey{k(0x60), "Num 8"},
    PhysicalKey{k(0x61), "Num 9"},
    PhysicalKey{k(0x62), "Num 0"},
    PhysicalKey{k(0x63), "Num ."},
    PhysicalKey{k(0x64), "\\ (102nd)"},
    PhysicalKey{k(0x65), "Menu"},
    PhysicalKey{k(0x66), "Power"},
    PhysicalKey{k(0x67), "Num ="},
    PhysicalKey{k(0x68), "F13"},
    PhysicalKey{k(0x69), "F14"},
    PhysicalKey{k(0x6A), "F15"},
    PhysicalKey{k(0x6B), "F16"},
    PhysicalKey{k(0x6C), "F17"},
    PhysicalKey{k(0x6D), "F18"},
    PhysicalKey{k(0x6E), "F19"},
    PhysicalKey{k(0x6F), "F20"},
    PhysicalKey{k(0x70), "F21"},
    PhysicalKey{k(0x71), "F22"},
    PhysicalKey{k(0x72), "F23"},
    PhysicalKey{k(0x73), "F24"},
    PhysicalKey{k(0x74), "Open"},
    PhysicalKey{k(0x75), "Help"},
    PhysicalKey{k(0x76), "Props"},
    PhysicalKey{k(0x77), "Select"},
    PhysicalKey{k(0x78), "Stop"},
    PhysicalKey{k(0x79), "Again"},
    PhysicalKey{k(0x7A), "Undo"},
    PhysicalKey{k(0x7B), "Cut"},
    PhysicalKey{k(0x7C), "Copy"},
    PhysicalKey{k(0x7D), "Paste"},
    PhysicalKey{k(0x7E), "Find"},
    PhysicalKey{k(0x7F), "Mute"},
    PhysicalKey{k(0x80), "Volume Up"},
    PhysicalKey{k(0x81), "Volume Down"},
    PhysicalKey{k(0x85), "Num ,"},
    PhysicalKey{k(0x87), "Ro"},
    PhysicalKey{k(0x88), "Kana"},
    PhysicalKey{k(0x89), "Yen"},
    PhysicalKey{k(0x8A), "Convert"},
    PhysicalKey{k(0x8B), "No Convert"},
    PhysicalKey{k(0x90), "Hangul"},
    PhysicalKey{k(0x91), "Hanja"},
    PhysicalKey{k(0x92), "Katakana"},
    PhysicalKey{k(0x93), "Hiragana"},
    PhysicalKey{k(0x94), "Zenkaku/Hankaku"},
    PhysicalKey{k(0xE0), "Left Ctrl"},
    PhysicalKey{k(0xE1), "Left Shift"},
    PhysicalKey{k(0xE2), "Left Alt"},
    PhysicalKey{k(0xE3), "Left Meta"},
    PhysicalKey{k(0xE4), "Right Ctrl"},
    PhysicalKey{k(0xE5), "Right Shift"},
    PhysicalKey{k(0xE6), "Right Alt"},
    PhysicalKey{k(0xE7), "Right Meta"},
};

// Stops the build if an entry is out of order, because lookups would then miss without any error.
// Equal neighbours still pass this check, so a duplicate code is not caught here; lower_bound
// would then return the first of the two.
static_assert(std::is_sorted(kKeys.begin(), kKeys.end(),
                             [](const PhysicalKey& a, const PhysicalKey& b) {
                               return a.usageCode < b.usageCode;
                             }));

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and lists keys in
// ascending code order.
std::span<const PhysicalKey> knownPhysicalKeys() {
  return kKeys;
}

// Takes a signed 64-bit code so any stored integer can be passed unchanged. In the comparison the
// uint32 key code is widened to int64, so -1 compares below every entry: lower_bound stops at A
// (0x70004), the codes differ, and the result is none.
std::optional<PhysicalKey> findPhysicalKey(std::int64_t usageCode) {
  // For 0x70019 the search stops at the first entry not below it, V, and the codes match. For
  // 0x70000 it stops at A (0x70004), and the equality check below rejects it.
  const auto it = std::lower_bound(
      kKeys.begin(), kKeys.end(), usageCode,
      [](const PhysicalKey& key, std::int64_t code) { return key.usageCode < code; });
  // Reaching end means the code is above every entry, as with 0x170019. Otherwise the entry found
  // may only be the next larger code, so equality has to be checked as well.
  if (it == kKeys.end() || it->usageCode != usageCode) {
    return std::nullopt;
  }
  return *it;
}

}  // namespace vellicor::hotkeys
