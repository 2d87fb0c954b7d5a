#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace vellicor::hotkeys {

// A physical key a global hotkey can use, by its USB HID usage: usage page 7 (keyboard) in
// the upper 16 bits, the usage id in the lower 16 (V is 0x00070019).
struct PhysicalKey {
  std::uint32_t usageCode = 0;
  const char* label = "";  // what the key shows to the user: "V", "F5", "Enter", "Num 1"

  friend bool operator==(const PhysicalKey& a, const PhysicalKey& b) {
    return a.usageCode == b.usageCode;
  }
};

// Every known key, in usage order: letters, digits, the main block, function keys F1-F24,
// navigation, the number pad, the editing and language keys, and the eight modifier keys.
std::span<const PhysicalKey> knownPhysicalKeys();

// The known key with that usage code; none for any other code.
std::optional<PhysicalKey> findPhysicalKey(std::int64_t usageCode);

}  // namespace vellicor::hotkeys
