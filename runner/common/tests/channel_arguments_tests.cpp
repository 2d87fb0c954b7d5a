/*
 * Tests readBoolArgument and readIntArgument on map arguments. A value of the wrong type, a
 * missing key or an argument that is not a map gives the caller's default, and 64-bit integers are
 * clamped into the 32-bit range.
 */
#include "runner/common/channel_arguments.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellicor::runner {
namespace {

using channel::EncodableList;
using channel::EncodableMap;
using channel::EncodableValue;

TEST(ChannelArguments, ReadBool) {
  const EncodableValue map(EncodableMap{{"on", false}, {"count", 1}, {"text", "true"}});
  EXPECT_FALSE(readBoolArgument(map, "on", true));
  EXPECT_TRUE(readBoolArgument(map, "count", true));  // an integer is no bool
  // A string "true" is no bool either, so the default true comes back.
  EXPECT_TRUE(readBoolArgument(map, "text", true));
  EXPECT_TRUE(readBoolArgument(map, "missing", true));
  EXPECT_FALSE(readBoolArgument(EncodableValue(), "on", false));
  // A list is no map, so the key cannot be found and the default is returned.
  EXPECT_TRUE(readBoolArgument(EncodableValue(EncodableList{false}), "on", true));
}

TEST(ChannelArguments, ReadInt) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    const char* name;
    EncodableValue value;
    std::int32_t expected;
  };
  // For example, 2^40 = 1099511627776 clamps to 2147483647; 3.0 gives the default 99 although it
  // is a whole number.
  const Case cases[] = {
      {"int32", EncodableValue(-7), -7},
      {"int32 limits", EncodableValue(kMin), kMin},
      {"small int64", EncodableValue(std::int64_t{42}), 42},
      {"2^40 clamps high", EncodableValue(std::int64_t{1} << 40), kMax},
      {"-2^40 clamps low", EncodableValue(-(std::int64_t{1} << 40)), kMin},
      {"int64 max", EncodableValue(std::numeric_limits<std::int64_t>::max()), kMax},
      {"double", EncodableValue(3.0), 99},
      {"bool", EncodableValue(true), 99},
      {"text", EncodableValue("3"), 99},
      {"null", EncodableValue(), 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readIntArgument(EncodableValue(EncodableMap{{"k", c.value}}), "k", 99), c.expected);
  }
  // A map without the key, then an argument that is a plain integer rather than a map; both give
  // the default.
  EXPECT_EQ(readIntArgument(EncodableValue(EncodableMap{{"other", 1}}), "k", 99), 99);
  EXPECT_EQ(readIntArgument(EncodableValue(5), "k", 99), 99);
}

}  // namespace
}  // namespace vellicor::runner
