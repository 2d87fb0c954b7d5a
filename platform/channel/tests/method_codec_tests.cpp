/*
 * Checks StandardMethodCodec against fixed bytes. A call is the method name as text followed by
 * the arguments as one value. A reply is either empty for not implemented, or a status byte (0 for
 * success, 1 for error) followed by the result or by the code, message and details. The tests also
 * check that round trips restore the same value, and that malformed input is refused with an exact
 * message naming the field and offset.
 */
#include "platform/channel/standard_method_codec.h"

#include "codec_test_support.h"

#include <gtest/gtest.h>

namespace vellicor::channel {
namespace {

using testing::hex;
using testing::hexOf;
using testing::hexText;

// In the last case, the name and map header take eight bytes, the double's tag sits at offset 8,
// and seven padding bytes put its bits at offset 16.
TEST(MethodCodec, CallGoldenBytes) {
  // Name, then null arguments.
  EXPECT_EQ(hexOf(StandardMethodCodec::encodeMethodCall({"getDwmBounds", {}})),
            "07 0c " + hexText("getDwmBounds") + " 00");
  // The application's edge-monitor start: keys in order, 32-bit integers.
  const MethodCall start{
      "startEdgeMonitor",
      EncodableMap{{"onRight", true}, {"threshold", 1}, {"dwellMs", 200}, {"cooldownMs", 800}}};
  // Map entries are written in key order, so cooldownMs comes first though listed last; 800 is
  // 0x320 and appears as 20 03 00 00, 200 as c8 00 00 00, and true is the lone tag byte 01.
  EXPECT_EQ(hexOf(StandardMethodCodec::encodeMethodCall(start)),
            "07 10 " + hexText("startEdgeMonitor") + " 0d 04 07 0a " + hexText("cooldownMs") +
                " 03 20 03 00 00 07 07 " + hexText("dwellMs") + " 03 c8 00 00 00 07 07 " +
                hexText("onRight") + " 01 07 09 " + hexText("threshold") + " 03 01 00 00 00");
  // A double is aligned from the start of the call: "m" {"x": 1.5}.
  EXPECT_EQ(hexOf(StandardMethodCodec::encodeMethodCall({"m", EncodableMap{{"x", 1.5}}})),
            "07 01 6d 0d 01 07 01 78 06 00 00 00 00 00 00 00 00 00 00 00 00 00 f8 3f");
}

// Doubles with fractions come back equal because the codec writes and reads their bits unchanged.
TEST(MethodCodec, CallRoundTrip) {
  const MethodCall call{"moveWindowNA",
                        EncodableMap{{"x", 100.7}, {"y", 20.2}, {"scaleFactor", 1.5}}};
  const auto decoded =
      StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded.value(), call);
}

TEST(MethodCodec, ReplyGoldenBytes) {
  EXPECT_EQ(hexOf(StandardMethodCodec::encodeSuccessEnvelope(true)), "00 01");
  EXPECT_EQ(hexOf(StandardMethodCodec::encodeSuccessEnvelope({})), "00 00");
  // 0x80000000 is one past the int32 maximum and is built as an int64, so it keeps tag 04 and
  // eight bytes.
  EXPECT_EQ(hexOf(StandardMethodCodec::encodeSuccessEnvelope(std::int64_t{0x80000000})),
            "00 04 00 00 00 80 00 00 00 00");
  // An error envelope is status 01 followed by code, message and details as three values; the
  // details 7 becomes an int32.
  EXPECT_EQ(hexOf(StandardMethodCodec::encodeErrorEnvelope({"bad", "why", 7})),
            "01 07 03 " + hexText("bad") + " 07 03 " + hexText("why") + " 03 07 00 00 00");
  // A missing message and empty details each encode as the null tag 00.
  EXPECT_EQ(hexOf(StandardMethodCodec::encodeErrorEnvelope({"bad", std::nullopt, {}})),
            "01 07 03 " + hexText("bad") + " 00 00");
  // Not implemented has no bytes at all, which sets it apart from both status-prefixed replies.
  EXPECT_TRUE(StandardMethodCodec::encodeNotImplemented().empty());
}

TEST(MethodCodec, ResponsesRoundTrip) {
  const MethodResponse responses[] = {
      MethodResponse::success("name"),
      MethodResponse::success({}),
      MethodResponse::failure({"code", "message", EncodableList{1}}),
      MethodResponse::failure({"code", std::nullopt, {}}),
      MethodResponse::notImplemented(),
  };
  for (const auto& response : responses) {
    const auto bytes = StandardMethodCodec::encodeResponse(response);
    SCOPED_TRACE(hexOf(bytes));
    const auto decoded = StandardMethodCodec::decodeResponse(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value(), response);
  }
}

// Offsets count from the first byte. In the trailing-bytes call, the name fills 0 to 2 and the
// null arguments sit at 3, leaving one byte at 4. In the error without details, the code fills 1
// to 3, the null message sits at 4 and the missing details would start at 5.
TEST(MethodCodec, MalformedCallsAndRepliesAreRefused) {
  struct Case {
    const char* name;
    bool isCall;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"call without bytes", true, "", "method name: truncated value at offset 0"},
      {"name not text", true, "03 01 00 00 00 00", "method name is not text"},
      {"call without arguments", true, "07 01 6d", "arguments: truncated value at offset 3"},
      {"call with trailing bytes", true, "07 01 6d 00 00", "1 trailing bytes at offset 4"},
      {"unknown status", false, "02 00", "unknown reply status 2"},
      {"success without value", false, "00", "result: truncated value at offset 1"},
      {"success with trailing bytes", false, "00 01 01", "1 trailing bytes at offset 2"},
      {"error code not text", false, "01 03 01 00 00 00 00 00", "error code is not text"},
      {"error message an integer", false, "01 07 01 61 03 01 00 00 00 00",
       "error message is neither text nor null"},
      {"error without details", false, "01 07 01 61 00",
       "error details: truncated value at offset 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = hex(c.bytes);
    // Only the error text is compared; it names the field whose decode failed before the reader's
    // own message.
    const std::string error = c.isCall ? StandardMethodCodec::decodeMethodCall(bytes).error()
                                       : StandardMethodCodec::decodeResponse(bytes).error();
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace vellicor::channel
