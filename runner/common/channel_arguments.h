#pragma once

#include "platform/channel/encodable_value.h"

#include <cstdint>
#include <string_view>

namespace vellicor::runner {

// The bool under `key` when `arguments` is a map holding a bool there; else `fallback`.
bool readBoolArgument(const channel::EncodableValue& arguments, std::string_view key,
                      bool fallback);

// A 32-bit integer under `key` as is, a 64-bit one clamped to -2147483648 ... 2147483647;
// `fallback` when `arguments` is no map, the key is missing or holds another kind.
std::int32_t readIntArgument(const channel::EncodableValue& arguments, std::string_view key,
                             std::int32_t fallback);

}  // namespace vellicor::runner
