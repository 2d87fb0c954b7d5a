#pragma once

#include <cstdint>

namespace vellicor::runner {

// Windows virtual-key codes the paste keystroke uses.
namespace vk {
inline constexpr std::uint16_t kControl = 0x11;
inline constexpr std::uint16_t kV = 0x56;
inline constexpr std::uint16_t kLeftWindows = 0x5B;
inline constexpr std::uint16_t kRightWindows = 0x5C;
inline constexpr std::uint16_t kLeftShift = 0xA0;
inline constexpr std::uint16_t kRightShift = 0xA1;
inline constexpr std::uint16_t kLeftControl = 0xA2;
inline constexpr std::uint16_t kRightControl = 0xA3;
inline constexpr std::uint16_t kLeftAlt = 0xA4;
inline constexpr std::uint16_t kRightAlt = 0xA5;
}  // namespace vk

// One synthetic key event: a Windows virtual key, pressed or released. `extended` is the
// KEYEVENTF_EXTENDEDKEY flag; scan code, time and extra information are always 0.
struct KeyInput {
  std::uint16_t virtualKey = 0;
  bool release = false;
  bool extended = false;
  friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

}  // namespace vellicor::runner
