/*
 * Checks formatByteSize against a table of byte counts, printing the count with any failing row.
 */
#include "core/text/byte_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vellicor::text {
namespace {

// The unit is chosen from the raw count before rounding, so 1048575 stays in KB as 1024 KB. KB
// rounds to a whole number half up: 1535 is 1.499 KB and 1536 is 1.5 KB. MB and GB keep one
// decimal, and a negative count stays in bytes.
TEST(FormatByteSize, UnitBoundariesAndRounding) {
  const struct {
    std::int64_t bytes;
    const char* expected;
  } cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1 KB"},
      {1535, "1 KB"},
      {1536, "2 KB"},
      {2000, "2 KB"},
      {1048575, "1024 KB"},
      {1048576, "1.0 MB"},
      {1572864, "1.5 MB"},
      {1101004, "1.0 MB"},  // 1.04999... MB
      {1101005, "1.1 MB"},  // 1.05000... MB
      {1073741823, "1024.0 MB"},
      {1073741824, "1.0 GB"},
      {1610612736, "1.5 GB"},
      {std::numeric_limits<std::int64_t>::max(), "8589934592.0 GB"},
      {-5, "-5 B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatByteSize(c.bytes).toStdString(), c.expected) << c.bytes;
  }
}

}  // namespace
}  // namespace vellicor::text
