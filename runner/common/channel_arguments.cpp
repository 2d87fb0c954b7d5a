/*
 * Reads typed values from a channel argument map, returning a default instead of failing on a
 * missing key or a value of another kind.
 */
#include "runner/common/channel_arguments.h"

#include <algorithm>
#include <limits>

namespace vellicor::runner {

bool readBoolArgument(const channel::EncodableValue& arguments, std::string_view key,
                      bool fallback) {
  const auto* value = arguments.find(key);
  // Only a real bool is accepted; an integer 1 under the key still yields fallback.
  const bool* flag = value ? value->getIf<bool>() : nullptr;
  return flag ? *flag : fallback;
}

std::int32_t readIntArgument(const channel::EncodableValue& arguments, std::string_view key,
                             std::int32_t fallback) {
  const auto* value = arguments.find(key);
  if (value == nullptr) {
    return fallback;
  }
  if (const auto* v = value->getIf<std::int32_t>()) {
    return *v;
  }
  if (const auto* v = value->getIf<std::int64_t>()) {
    // Out-of-range values saturate: 3000000000 becomes 2147483647 and -3000000000 becomes
    // -2147483648.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        *v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  }
  return fallback;
}

}  // namespace vellicor::runner
