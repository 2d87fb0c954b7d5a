#pragma once

#include <algorithm>
#include <cstdint>

namespace vellicor::settings {

// The number of entries the history keeps: the setting is stored as the user gave it, and
// every reader takes it into this range.
inline constexpr std::int64_t kMinHistoryDepth = 10;
inline constexpr std::int64_t kMaxHistoryDepth = 10000;

inline constexpr std::int64_t clampHistoryDepth(std::int64_t depth) {
  return std::clamp(depth, kMinHistoryDepth, kMaxHistoryDepth);
}

}  // namespace vellicor::settings
