#pragma once

#include <cstdint>

namespace vellicor::runner {

// The channel between the application and the runner.
inline constexpr char kWindowsChannelName[] = "vellicor/windows";

// Private window messages of the runner window (application range).
inline constexpr std::uint32_t kInstanceMessage = 0x8582;
inline constexpr std::uintptr_t kInstanceShowParam = 1;         // a second instance started
inline constexpr std::uintptr_t kInstanceDestroyParam = 0x800;  // destroy the window
inline constexpr std::uint32_t kEdgeTriggerMessage = 0x8583;    // wParam 0, lParam 0

// Window timer 1 of the runner window is the edge monitor's dwell timer.
inline constexpr std::uintptr_t kDwellTimerId = 1;

}  // namespace vellicor::runner
