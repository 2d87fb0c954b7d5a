/*
 * Feeds hex byte strings to BinaryReader over a test Registry. It checks decoded values and the
 * exact error type and message for short input, oversized counts, non-finite numbers, unknown type
 * ids, bad keys, malformed UTF-8 and bad built-in adapter data. errorOf reads one value and
 * returns the message of the expected error type, so most checks compare strings. The remaining
 * tests drive the reader's position and limit directly and check readFieldRecord and the BigInt
 * and TimeOfDay types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/binary_reader.h"
#include "store/builtin_adapters.h"
#include "store/quillet_error.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::f64;
using test::hex;

// Returns the message of the first E thrown by readValue, or "<no error>" when the value decodes;
// an error of another type escapes and fails the calling test.
template <class E>
std::string errorOf(const std::string& bytes) {
  test::Registry registry;
  const auto raw = hex(bytes);
  BinaryReader r(raw, registry);
  try {
    r.readValue();
  } catch (const E& e) {
    return e.message();
  }
  return "<no error>";
}

TEST(BinaryReader, SamplesDecode) {
  test::Registry registry;
  struct Case {
    std::string bytes;
    Value value;
  };
  // Each byte string must decode to the value paired with it; the 1.5 and -1.5 cases show a
  // fractional number read as an integer comes out truncated toward zero, as 1 and -1.
  const std::vector<Case> cases = {
      {"00", Value()},
      {"03 02", Value(true)},
      {"01 " + f64(1.5), Value(1)},
      {"01 " + f64(-1.5), Value(-1)},
      {"0D 02 00 00 00 " + f64(1) + f64(1), Value::intSet({{1}})},
      {"13 03 00 00 00 03 01 03 01 00", Value::set({{Value(true), Value()}})},
  };
  for (const auto& c : cases) {
    const auto raw = hex(c.bytes);
    BinaryReader r(raw, registry);
    EXPECT_EQ(r.readValue(), c.value) << c.bytes;
  }
}

TEST(BinaryReader, ReadsPastTheEndFailWithTheRangeError) {
  // Every case stops short of what its leading bytes announce, the empty input included, and all
  // must give the same RangeError message.
  EXPECT_EQ(errorOf<RangeError>("04 05 00 00 00 61 62"), "Not enough bytes available.");
  EXPECT_EQ(errorOf<RangeError>("01 00 00"), "Not enough bytes available.");
  EXPECT_EQ(errorOf<RangeError>("0A 02 00 00 00 00"), "Not enough bytes available.");
  EXPECT_EQ(errorOf<RangeError>("15 40"), "Not enough bytes available.");
  EXPECT_EQ(errorOf<RangeError>(""), "Not enough bytes available.");
}

TEST(BinaryReader, HugeStatedCountsFailBeforeAnythingIsReserved) {
  // Counts of 4,294,967,295 elements behind a handful of bytes, for every counted kind.
  for (const char* code : {"05", "06", "07", "08", "09", "0A", "0B", "0C", "0D", "13"}) {
    // The check must come before any allocation: reserving room for that many elements would
    // exhaust memory long before the read ran out of bytes.
    EXPECT_EQ(errorOf<RangeError>(std::string(code) + " FF FF FF FF 00 00 00 00"),
              "Not enough bytes available.")
        << code;
  }
}

TEST(BinaryReader, NonFiniteAndOutOfRangeIntegersAreClearErrors) {
  // NaN, infinity, -1e300 and 9.3e18 cannot become a 64-bit integer (9.3e18 is above INT64_MAX,
  // about 9.22e18), so each message must mention reading it as an integer.
  for (const double d : {std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -1e300, 9.3e18}) {
    const std::string message = errorOf<RangeError>("01 " + f64(d));
    EXPECT_NE(message.find("as an integer"), std::string::npos) << d << ": " << message;
  }
  // A NaN met inside a counted value gives a message that starts with "Cannot read".
  EXPECT_EQ(errorOf<RangeError>("06 01 00 00 00 " + f64(std::nan(""))).find("Cannot read"), 0u);
}

TEST(BinaryReader, UnknownTypeIdNamesTheIdAndGivesAdvice) {
  const std::string message = errorOf<QuilletError>("16");
  // rfind from position 0 can only match at the start, so this checks that the message begins with
  // this text.
  EXPECT_EQ(message.rfind("Cannot read, unknown typeId: 22. Did you forget to register an "
                          "adapter?\n\nIf you recently migrated to the GenerateAdapters "
                          "annotation, make sure to follow\nthe migration guide:\n",
                          0),
            0u);
  EXPECT_NE(message.find("\n\nIf this type ID has never existed in your project, this is box "
                         "corruption.\nThere is no way to automatically recover from this."),
            std::string::npos);
  // The advice text ends with a newline.
  EXPECT_EQ(message.back(), '\n');
  // "Cannot read, " is 13 characters, so the typeId text must follow that prefix directly, here
  // for an id read in its longer form.
  EXPECT_EQ(errorOf<QuilletError>("15 40 01 00").find("unknown typeId: 320."), 13u);
}

TEST(BinaryReader, ExtendedIdReadsWithTheAdapterUnderThatStoredId) {
  test::Registry registry;
  struct Tag : Object {};
  struct TagAdapter : TypeAdapter<Tag> {
    // The adapter is registered under 224; the reader must find it from the stored extended id and
    // hand it the remaining bytes, from which it reads one byte, 0x2A = 42.
    TagAdapter() : TypeAdapter(224) {}
    Value read(BinaryReader& r) const override { return Value(int64_t{r.readByte()}); }
    void write(BinaryWriter&, const Tag&) const override {}
  };
  registry.registerAdapter(std::make_shared<TagAdapter>());
  const auto raw = hex("15 40 01 2A");
  BinaryReader r(raw, registry);
  EXPECT_EQ(r.readValue(), Value(42));
}

TEST(BinaryReader, KeysAndTheirErrors) {
  test::Registry registry;
  const auto bad = hex("02 00");
  BinaryReader r(bad, registry);
  try {
    // A leading byte that readKey does not accept gives this QuilletError rather than a
    // RangeError.
    r.readKey();
    FAIL();
  } catch (const QuilletError& e) {
    EXPECT_EQ(e.message(), "Unsupported key type. Frame might be corrupted.");
  }
  const auto shortKey = hex("01 05 61");
  BinaryReader s(shortKey, registry);
  // A string key that announces more bytes than remain is a RangeError.
  EXPECT_THROW(s.readKey(), RangeError);
  // The same key check and message apply to a key met while reading a value.
  EXPECT_EQ(errorOf<QuilletError>("0C 01 00 00 00 01 62 07 00"),
            "Unsupported key type. Frame might be corrupted.");
}

TEST(BinaryReader, LimitStopsReadsBeforeTheBufferEnds) {
  test::Registry registry;
  const auto raw = hex("01 02 03 04 05 06 07 08");
  BinaryReader r(raw, registry);
  r.readByte();
  // After one byte is read, 7 remain; the limit cuts that to 3, so a 4-byte read fails, and so
  // does raising the limit to 4, past what the current limit allows.
  r.limitAvailableBytes(3);
  EXPECT_EQ(r.availableBytes(), 3u);
  EXPECT_THROW(r.readUint32(), RangeError);
  EXPECT_THROW(r.limitAvailableBytes(4), RangeError);
  r.resetLimit();
  // With the limit gone, the next four bytes 02 03 04 05 read little-endian as 0x05040302, leaving
  // 06 as the next byte.
  EXPECT_EQ(r.readUint32(), 0x05040302u);
  EXPECT_EQ(r.peekByte(), 6);
  // skipRest moves to the end, so nothing is left available.
  r.skipRest();
  EXPECT_EQ(r.availableBytes(), 0u);
}

TEST(BinaryReader, MalformedUtf8IsAFormatError) {
  // A lone 0xFF byte, an encoded UTF-16 surrogate and a lead byte without its continuation byte
  // must all give the same FormatError.
  EXPECT_EQ(errorOf<FormatError>("04 01 00 00 00 FF"), "Invalid UTF-8 byte sequence.");
  EXPECT_EQ(errorOf<FormatError>("04 03 00 00 00 ED A0 80"), "Invalid UTF-8 byte sequence.");
  EXPECT_EQ(errorOf<FormatError>("09 01 00 00 00 01 00 00 00 C3"), "Invalid UTF-8 byte sequence.");
}

TEST(BinaryReader, BuiltinAdapterErrors) {
  // BigInt text that is not a number fails to parse, and dates out of range on either sign fail
  // with a message naming millisecondsSinceEpoch.
  EXPECT_EQ(errorOf<FormatError>("11 02 31 78"), "Could not parse BigInt");
  EXPECT_NE(
      errorOf<RangeError>("12 " + f64(8640000000000001.0) + " 01").find("millisecondsSinceEpoch"),
      std::string::npos);
  EXPECT_NE(errorOf<RangeError>("10 " + f64(-8640000000000001.0)).find("millisecondsSinceEpoch"),
            std::string::npos);
  // A colour record without its colour space, and with an unknown one.
  EXPECT_EQ(errorOf<TypeError>("E8 01 00 02 " + f64(1)), "Colour record field 4 is missing.");
  // A colour space name that is not known gives an ArgumentError quoting it.
  EXPECT_EQ(errorOf<ArgumentError>("E8 01 04 04 01 00 00 00 58"), "No colour space named \"X\".");
  // Fewer record pairs than announced.
  EXPECT_EQ(errorOf<RangeError>("E8 05 00 02 " + f64(1)), "Not enough bytes available.");
}

TEST(BinaryReader, ColourReadsFromEitherLayout) {
  test::Registry registry;
  const Value red = Value::make<Color>(1.0, 1.0, 0.0, 0.0);
  // The older layout stores the whole colour as one number; both layouts must give the same Color.
  const auto older = hex("E8 " + f64(static_cast<double>(0xFFFF0000u)));
  BinaryReader r(older, registry);
  EXPECT_EQ(r.readValue(), red);
  // Colour-record numbers may be stored as integers too.
  const auto record = hex("E8 05 00 01 " + f64(1) + " 01 02 " + f64(1) + " 02 01 " + f64(0) +
                          " 03 02 " + f64(0) + " 04 04 04 00 00 00 73 52 47 42");
  BinaryReader s(record, registry);
  EXPECT_EQ(s.readValue(), red);
}

TEST(BinaryReader, FieldRecordKeepsTheLaterOfARepeatedIndex) {
  test::Registry registry;
  const auto raw = hex("03 01 03 01 02 00 01 03 00");
  BinaryReader r(raw, registry);
  // The index that appears twice keeps the value read last, so two fields remain.
  const auto fields = readFieldRecord(r);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields.at(1), Value(false));
  EXPECT_EQ(fields.at(2), Value());
  const auto truncated = hex("02 01 00");
  BinaryReader t(truncated, registry);
  // A record whose stated pairs run past the end is a RangeError.
  EXPECT_THROW(readFieldRecord(t), RangeError);
}

TEST(BinaryReader, BigIntegersAndTimeOfDay) {
  test::Registry registry;
  const auto raw = hex("11 06 2D 31 32 33 34 35 E9 " + f64(-61) +
                       " 11 14 2D 39 32 32 33 33 37 32 "
                       "30 33 36 38 35 34 37 37 35 38 30 39");
  BinaryReader r(raw, registry);
  // The first BigInt is stored as decimal text; toInt64Clamped returns it unchanged because it
  // fits.
  EXPECT_EQ(r.readValue().objectAs<BigInt>()->toInt64Clamped(), -12345);
  const Value time = r.readValue();
  const auto* t = time.objectAs<TimeOfDay>();
  EXPECT_EQ(t->hour(), -1);
  EXPECT_EQ(t->minute(), 59);
  EXPECT_EQ(r.readValue().objectAs<BigInt>()->toInt64Clamped(), INT64_MIN);  // clamped
  // Values above the int64 range clamp to INT64_MAX, and INT64_MIN itself is kept as it is.
  EXPECT_EQ(BigInt::fromUnsigned(UINT64_MAX).toInt64Clamped(), INT64_MAX);
  EXPECT_EQ(BigInt(INT64_MIN).toInt64Clamped(), INT64_MIN);
  // Leading zeros and a minus sign on zero parse to plain "0", so there is no negative zero.
  EXPECT_EQ(BigInt::parse("-000").decimal(), "0");
}

}  // namespace
}  // namespace quillet
