// Memory held while hostile messages decode: counts claimed by the sender must not reserve
// memory that the bytes do not back.
#include "platform/channel/standard_method_codec.h"
#include "platform/channel/value_codec.h"

#include "allocation_meter.h"

#include <gtest/gtest.h>

namespace vellicor::channel {
namespace {

using testing::AllocationMeter;

constexpr std::size_t kMessageBytes = 256 * 1024;
// Generous for any honest decode (a null byte becomes one value, plus vector growth), far
// below what per-level reservations asked for (about 900 MB for this message size).
constexpr std::size_t kPeakLimit = 256 * kMessageBytes;

void appendListHeader(std::vector<std::uint8_t>& out, std::size_t count) {
  out.push_back(static_cast<std::uint8_t>(ValueTag::list));
  writeSize(out, count);
}

// `length` bytes: `depth` nested lists whose counts each claim every byte after their header;
// the innermost holds nulls to the end, so the outer lists run out of elements. (Counts of
// this size take a 5-byte size field.)
std::vector<std::uint8_t> nestedListsClaimingTheRest(int depth, std::size_t length) {
  std::vector<std::uint8_t> out;
  out.reserve(length);
  for (int level = 1; level <= depth; ++level) {
    appendListHeader(out, length - static_cast<std::size_t>(level) * 6);
  }
  out.resize(length, static_cast<std::uint8_t>(ValueTag::null));
  return out;
}

struct Case {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool decodes;
};

TEST(CodecMemory, NestedCountsReserveNoMoreThanTheMessageHolds) {
  std::vector<std::uint8_t> honest;
  appendListHeader(honest, kMessageBytes - 6);
  honest.resize(kMessageBytes, static_cast<std::uint8_t>(ValueTag::null));
  std::vector<std::uint8_t> mapOfLists{static_cast<std::uint8_t>(ValueTag::map)};
  writeSize(mapOfLists, 1);
  mapOfLists.push_back(static_cast<std::uint8_t>(ValueTag::null));
  const auto inner = nestedListsClaimingTheRest(kMaxNestingDepth - 1, kMessageBytes - 3);
  mapOfLists.insert(mapOfLists.end(), inner.begin(), inner.end());

  const Case cases[] = {
      {"64 nested lists", nestedListsClaimingTheRest(kMaxNestingDepth, kMessageBytes), false},
      {"63 nested lists in a map", mapOfLists, false},
      {"a list of nulls that decodes", honest, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AllocationMeter meter;
    const auto decoded = decodeValue(c.bytes);
    EXPECT_EQ(decoded.ok(), c.decodes) << decoded.error();
    EXPECT_LT(meter.peakBytes(), kPeakLimit);
  }
}

TEST(CodecMemory, CallArgumentsAndRepliesAreBoundedToo) {
  const auto value = nestedListsClaimingTheRest(kMaxNestingDepth, kMessageBytes);
  // "x" as the method name, then the hostile arguments.
  std::vector<std::uint8_t> call{static_cast<std::uint8_t>(ValueTag::text), 1, 'x'};
  call.insert(call.end(), value.begin(), value.end());
  std::vector<std::uint8_t> reply{0};
  reply.insert(reply.end(), value.begin(), value.end());
  {
    const AllocationMeter meter;
    EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(call));
    EXPECT_LT(meter.peakBytes(), kPeakLimit);
  }
  {
    const AllocationMeter meter;
    EXPECT_FALSE(StandardMethodCodec::decodeResponse(reply));
    EXPECT_LT(meter.peakBytes(), kPeakLimit);
  }
}

}  // namespace
}  // namespace vellicor::channel
