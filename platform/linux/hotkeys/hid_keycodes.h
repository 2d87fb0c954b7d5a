#pragma once

#include <cstdint>
#include <optional>

namespace vellicor::platform::linux_desktop {

// The X11 keycode of a USB HID keyboard usage (usage page 7 in the upper 16 bits): the
// kernel's evdev code of that usage plus 8, as every evdev-based X server numbers its keys.
// None for a usage without an evdev code.
std::optional<std::uint8_t> x11KeycodeForUsage(std::uint32_t usageCode);

}  // namespace vellicor::platform::linux_desktop
