/*
 * Tests the value codec: golden bytes for each kind, the three widths of the size field, round
 * trips of nested values, and refusal of malformed input with the exact reason and offset. Each
 * golden case is checked both ways: it must encode to the given bytes and decode back to an equal
 * value.
 */
#include "platform/channel/value_codec.h"

#include "codec_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellicor::channel {
namespace {

using testing::hex;
using testing::hexOf;

struct GoldenCase {
  const char* name;
  EncodableValue value;
  std::string bytes;
};

TEST(ValueCodec, GoldenBytes) {
  // Integers are little-endian two's complement, text is its UTF-8 bytes after a size, and a list
  // or map is a count followed by its elements, a map alternating key and value.
  const GoldenCase cases[] = {
      {"null", EncodableValue(), "00"},
      {"true", EncodableValue(true), "01"},
      {"false", EncodableValue(false), "02"},
      {"int32", EncodableValue(std::int32_t{0x01020304}), "03 04 03 02 01"},
      {"negative int32", EncodableValue(std::int32_t{-2}), "03 fe ff ff ff"},
      {"int32 min", EncodableValue(std::numeric_limits<std::int32_t>::min()), "03 00 00 00 80"},
      {"int64", EncodableValue(std::int64_t{1} << 40), "04 00 00 00 00 00 01 00 00"},
      {"negative int64", EncodableValue(std::int64_t{-1}), "04 ff ff ff ff ff ff ff ff"},
      // Tag at offset 0, seven bytes of padding, the IEEE 754 bits at offset 8.
      {"double", EncodableValue(1.5), "06 00 00 00 00 00 00 00 00 00 00 00 00 00 f8 3f"},
      {"text", EncodableValue("h\xc3\xa9"), "07 03 68 c3 a9"},
      {"empty text", EncodableValue(""), "07 00"},
      {"bytes", EncodableValue(EncodableBytes{0x00, 0xff}), "08 02 00 ff"},
      {"list", EncodableValue(EncodableList{1, "a", nullptr}), "0c 03 03 01 00 00 00 07 01 61 00"},
      // Entries in key order: "a" before "b".
      {"map", EncodableValue(EncodableMap{{"b", false}, {"a", true}}),
       "0d 02 07 01 61 01 07 01 62 02"},
      // A double inside a list: padding counts from the start of the message.
      {"aligned double", EncodableValue(EncodableList{true, 0.0}),
       "0c 02 01 06 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto encoded = encodeValue(c.value);
    // Both sides go through hexOf so a mismatch prints readable hex.
    EXPECT_EQ(hexOf(encoded), hexOf(hex(c.bytes)));
    const auto decoded = decodeValue(encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value(), c.value);
  }
}

// 253 is the largest one-byte size; from 254 the marker fe precedes two bytes, and 0x10000 no
// longer fits in two, so ff precedes four.
TEST(ValueCodec, SizeFieldWidths) {
  struct Case {
    std::size_t size;
    std::string bytes;
  };
  const Case cases[] = {
      {0, "00"}, {253, "fd"}, {254, "fe fe 00"}, {0xffff, "fe ff ff"}, {0x10000, "ff 00 00 01 00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<std::uint8_t> out;
    writeSize(out, c.size);
    EXPECT_EQ(hexOf(out), hexOf(hex(c.bytes)));
    // The same size on a byte string decodes back to as many bytes.
    const EncodableValue value(EncodableBytes(c.size, 0x5a));
    const auto decoded = decodeValue(encodeValue(value));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value(), value);
  }
}

TEST(ValueCodec, RoundTripsNestedValues) {
  // Keys of different kinds share one map, and the 300-character text needs the two-byte size
  // form.
  const EncodableValue value(EncodableMap{
      {"list", EncodableList{EncodableList{}, EncodableMap{}, -0.25, std::int64_t{-7}}},
      {EncodableValue(3), EncodableBytes{1, 2, 3}},
      {EncodableValue(2.5), "double key"},
      {"text", std::string(300, 'x')},
  });
  const auto decoded = decodeValue(encodeValue(value));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded.value(), value);
}

TEST(ValueCodec, MalformedInputIsRefusedWithAReason) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  // 65 nested one-element lists around a null.
  std::vector<std::uint8_t> tooDeep;
  // Runs kMaxNestingDepth + 1 times, giving 65 lists of tag 0c and count 1, two bytes each.
  for (int i = 0; i <= kMaxNestingDepth; ++i) {
    tooDeep.push_back(0x0c);
    tooDeep.push_back(0x01);
  }
  tooDeep.push_back(0x00);
  // Tags 05 and 09 have no case in the decoder's switch, so both become unknown tags. The list
  // element fails at offset 2, where its int32 starts, and the duplicate at 6, where the second
  // "a" key begins.
  const Case cases[] = {
      {"empty", {}, "truncated value at offset 0"},
      {"unknown tag", hex("05 00"), "unknown type tag 5 at offset 0"},
      {"typed array tag", hex("09 00"), "unknown type tag 9 at offset 0"},
      {"truncated int32", hex("03 01 02 03"), "truncated int32 at offset 0"},
      {"truncated int64", hex("04 01 02 03 04 05 06 07"), "truncated int64 at offset 0"},
      {"truncated double", hex("06 00 00 00 00 00 00 00 00 00"), "truncated double at offset 0"},
      {"truncated size", hex("07 fe 01"), "truncated size at offset 1"},
      {"text longer than the rest", hex("07 05 61 62"),
       "size 5 exceeds the remaining 2 bytes at offset 0"},
      {"huge list count", hex("0c ff ff ff ff ff 00"),
       "count 4294967295 exceeds the remaining 1 bytes at offset 0"},
      {"map count beyond the rest", hex("0d 02 00 00 00"),
       "count 2 exceeds the remaining 3 bytes at offset 0"},
      {"truncated list element", hex("0c 02 03 01"), "truncated int32 at offset 2"},
      {"duplicate key", hex("0d 02 07 01 61 01 07 01 61 02"), "duplicate map key at offset 6"},
      {"trailing bytes", hex("01 02"), "1 trailing bytes at offset 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = decodeValue(c.bytes);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error(), c.error);
  }
  const auto deepResult = decodeValue(tooDeep);
  ASSERT_FALSE(deepResult.ok());
  // The 65th list sits at depth 64 and starts after 64 two-byte headers, hence offset 128.
  EXPECT_EQ(deepResult.error(), "nesting deeper than 64 at offset 128");
  // One level less decodes.
  EXPECT_TRUE(decodeValue(std::vector<std::uint8_t>(tooDeep.begin() + 2, tooDeep.end())).ok());
}

}  // namespace
}  // namespace vellicor::channel
