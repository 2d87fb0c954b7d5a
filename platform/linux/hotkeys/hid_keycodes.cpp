/*
 * Maps USB HID keyboard usages to X11 keycodes through a 256-entry table built at compile time by
 * an immediately invoked lambda. The table is indexed by the usage id, the low byte of the usage.
 * Each run of consecutive ids is copied from an array starting at its first id, and ids that no
 * run covers stay 0, which means no key. x11KeycodeForUsage checks the usage page, looks the id up
 * and adds 8.
 */
#include "hotkeys/hid_keycodes.h"

#include <array>

namespace vellicor::platform::linux_desktop {

namespace {

// evdev code per keyboard usage id (0 = none), after the kernel's HID input mapping.
constexpr std::array<std::uint8_t, 256> kEvdevForUsage = [] {
  // Value-initialized, so every id that no loop below sets stays 0.
  std::array<std::uint8_t, 256> t{};
  const std::uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    t[0x04 + i] = letters[i];  // A..Z
  }
  for (int i = 0; i < 10; ++i) {
    t[0x1E + i] = static_cast<std::uint8_t>(2 + i);  // 1..9, 0
  }
  const std::uint8_t block[] = {
      28,  1,   14,  15,  57,  12,  13,  26,  27,  43,  43,  39,  40,  41,
      51,  52,  53,  58,                                                // 0x28..0x39
      59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  87,  88,        // F1..F12
      99,  70,  119, 110, 102, 104, 111, 107, 109, 106, 105, 108, 103,  // 0x46..0x52
      69,  98,  55,  74,  78,  96,  79,  80,  81,  75,  76,  77,  71,  72,
      73,  82,  83,                                                           // 0x53..0x63
      86,  127, 116, 117,                                                     // 0x64..0x67
      183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194,             // F13..F24
      134, 138, 130, 132, 128, 129, 131, 137, 133, 135, 136, 113, 115, 114};  // 0x74..0x81
  // The block covers consecutive ids from 0x28; its 90 entries end at 0x81, so adding or removing
  // one shifts every later id.
  for (std::size_t i = 0; i < sizeof block; ++i) {
    t[0x28 + i] = block[i];
  }
  t[0x85] = 121;                                                   // keypad comma
  const std::uint8_t international[] = {89, 93, 124, 92, 94, 95};  // 0x87..0x8C
  for (std::size_t i = 0; i < sizeof international; ++i) {
    t[0x87 + i] = international[i];
  }
  const std::uint8_t languages[] = {122, 123, 90, 91, 85};  // 0x90..0x94
  for (std::size_t i = 0; i < sizeof languages; ++i) {
    t[0x90 + i] = languages[i];
  }
  const std::uint8_t modifiers[] = {29, 42, 56, 125, 97, 54, 100, 126};  // 0xE0..0xE7
  for (std::size_t i = 0; i < sizeof modifiers; ++i) {
    t[0xE0 + i] = modifiers[i];
  }
  return t;
}();

// Checked when compiling, so a shifted run fails the build.
static_assert(kEvdevForUsage[0x19] == 47, "V is KEY_V");
static_assert(kEvdevForUsage[0x52] == 103, "Up is KEY_UP");
static_assert(kEvdevForUsage[0x81] == 114, "Volume Down is KEY_VOLUMEDOWN");

}  // namespace

std::optional<std::uint8_t> x11KeycodeForUsage(std::uint32_t usageCode) {
  // The usage page must be 7 and the id at most 0xFF: 0xC00E9 fails the page test and 0x70119 the
  // range test.
  if ((usageCode >> 16) != 7 || (usageCode & 0xFFFF) > 0xFF) {
    return std::nullopt;
  }
  const std::uint8_t evdev = kEvdevForUsage[usageCode & 0xFF];
  // 0 marks an id without a code, e.g. usage 0x70000.
  if (evdev == 0) {
    return std::nullopt;
  }
  // Usage 0x70019: id 0x19, table entry 47, keycode 55.
  return static_cast<std::uint8_t>(evdev + 8);
}

}  // namespace vellicor::platform::linux_desktop
