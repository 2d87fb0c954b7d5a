/*
 * Checks BinaryWriter and BinaryReader value and key encodings against exact bytes written as hex
 * text and compared through hexOf. Point and PointAdapter form a two-byte user type, and encode
 * writes one value with a given registry. Tests cover each built-in type's bytes and round trip,
 * time rounding, extended user type codes and key encoding. They also cover limits the writer
 * refuses, UTF-8 repair, large-integer precision warnings, range edges, nesting limits, error
 * text, buffer growth and the InspectorWriter layout.
 */
#include <gtest/gtest.h>

#include <limits>

#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/builtin_adapters.h"
#include "store/quillet_error.h"
#include "store/stored_ranges.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::f64;
using test::hexOf;

struct Point : Object {
  Point(int x, int y) : x(x), y(y) {}
  int x, y;
  // Compares both fields, so two separately built Points with the same coordinates count as equal.
  bool equals(const Object& o) const override {
    const auto* p = dynamic_cast<const Point*>(&o);
    return p && p->x == x && p->y == y;
  }
};

struct PointAdapter : TypeAdapter<Point> {
  explicit PointAdapter(int id) : TypeAdapter(id) {}
  Value read(BinaryReader& r) const override {
    // x is read into a local first because the order in which function arguments are evaluated is
    // unspecified, and the bytes must be read x then y.
    const int x = r.readByte();
    return Value::make<Point>(x, r.readByte());
  }
  void write(BinaryWriter& w, const Point& p) const override {
    // Each coordinate is one byte, so only values that fit a byte round-trip.
    w.writeByte(p.x);
    w.writeByte(p.y);
  }
};

std::string encode(const TypeRegistry& registry, const Value& v) {
  BinaryWriter w(registry);
  w.writeValue(v);
  return hexOf(w.toBytes());
}

struct Sample {
  const char* name;
  Value value;
  std::string bytes;
};

TEST(ValueEncoding, SamplesEncodeToTheirBytesAndReadBack) {
  // The engine adapters include those behind codes E8 and E9 (stored 232 and 233) used below for
  // Color and time of day; time of day is written as minutes since midnight, 23*60+59 = 1439.
  test::Registry registry;
  // User id 0 stores as 32, written as the one-byte code 20 hex.
  registry.registerAdapter(std::make_shared<PointAdapter>(0));
  // Point already has an adapter, so this one is stored but writes keep using id 0.
  registry.registerAdapter(std::make_shared<PointAdapter>(224));  // second one, never chosen
  ValueMap map;
  // The map sample writes this key as a full string value (tag 04 with a four-byte length), not in
  // the key encoding.
  map.set("a", 1);
  // Integers have their own tag but an eight-byte double payload; strings, bytes, lists and sets
  // start with a four-byte little-endian count, 3 for "abc". The quillet list gives its key count,
  // then its name in Latin-1 after a one-byte length, then keys in key encoding. A set of booleans
  // uses the general set code with tagged elements. BigInt gives a one-byte length, six for
  // -12345. Date-times store milliseconds as a double then a flag byte, so -1000 µs becomes -1.
  const std::vector<Sample> samples = {
      {"null", Value(), "00"},
      {"integer 1", Value(1), "01 " + f64(1)},
      {"true", Value(true), "03 01"},
      {"double", Value(2.5), "02 " + f64(2.5)},
      {"abc", Value("abc"), "04 03 00 00 00 61 62 63"},
      {"empty string", Value(""), "04 00 00 00 00"},
      {"bytes", Value::bytes({1, 2}), "05 02 00 00 00 01 02"},
      {"int list", Value::intList({1, 2}), "06 02 00 00 00 " + f64(1) + " " + f64(2)},
      {"double list", Value::doubleList({0.5}), "07 01 00 00 00 " + f64(0.5)},
      {"bool list", Value::boolList({true, false}), "08 02 00 00 00 01 00"},
      {"string list", Value::stringList({"a"}), "09 01 00 00 00 01 00 00 00 61"},
      {"any list", Value::list({1, 2}), "0A 02 00 00 00 01 " + f64(1) + " 01 " + f64(2)},
      {"map", Value::map(map), "0B 01 00 00 00 04 01 00 00 00 61 01 " + f64(1)},
      {"quillet list", Value::quilletList({"b\xC3\xA9", {Key(7), Key("k")}}),
       "0C 02 00 00 00 02 62 E9 00 07 00 00 00 01 01 6B"},
      {"int set", Value::intSet({{3}}), "0D 01 00 00 00 " + f64(3)},
      {"double set", Value::doubleSet({{0.5}}), "0E 01 00 00 00 " + f64(0.5)},
      {"string set", Value::stringSet({{"a"}}), "0F 01 00 00 00 01 00 00 00 61"},
      {"bool set", Value::set({{Value(true)}}), "13 01 00 00 00 03 01"},
      {"user type 0", Value::make<Point>(1, 2), "20 01 02"},
      {"big integer", Value::make<BigInt>(-12345), "11 06 2D 31 32 33 34 35"},
      {"date-time before epoch", Value::make<DateTime>(-1000, true), "12 " + f64(-1) + " 01"},
      {"local date-time", Value::make<DateTime>(1000, false), "12 " + f64(1) + " 00"},
      {"date-time without tz", Value::make<DateTimeWithoutTz>(-1000), "10 " + f64(-1)},
      {"duration", Value::make<Duration>(-1000), "14 " + f64(-1)},
      {"time of day", Value::make<TimeOfDay>(23, 59), "E9 " + f64(1439)},
      {"opaque red", Value::make<Color>(1.0, 1.0, 0.0, 0.0),
       "E8 05 00 02 " + f64(1) + " 01 02 " + f64(1) + " 02 02 " + f64(0) + " 03 02 " + f64(0) +
           " 04 04 04 00 00 00 73 52 47 42"},
  };
  // Each sample must encode to its bytes, read back equal with no bytes left over, and re-encode
  // identically.
  for (const auto& s : samples) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(encode(registry, s.value), s.bytes);
    const auto bytes = test::hex(s.bytes);
    BinaryReader r(bytes, registry);
    const Value back = r.readValue();
    EXPECT_EQ(back, s.value) << back.toString();
    EXPECT_EQ(r.availableBytes(), 0u);
    EXPECT_EQ(encode(registry, back), s.bytes);  // read and written again keeps its code
  }
  // In hexOf form, 52 bytes take three characters each, less the absent final space.
  EXPECT_EQ(encode(registry, Value::make<Color>(1.0, 1.0, 0.0, 0.0)).size(), 52u * 3 - 1);
}

TEST(ValueEncoding, TimesRoundTheirMicroseconds) {
  test::Registry registry;
  // Date-times round toward negative infinity, durations toward zero.
  EXPECT_EQ(encode(registry, Value::make<DateTime>(-1, true)), "12 " + f64(-1) + " 01");
  EXPECT_EQ(encode(registry, Value::make<DateTime>(1999, true)), "12 " + f64(1) + " 01");
  // Durations truncate: -1500 µs gives -1 ms and 1999 µs gives 1 ms.
  EXPECT_EQ(encode(registry, Value::make<Duration>(-1500)), "14 " + f64(-1));
  EXPECT_EQ(encode(registry, Value::make<Duration>(1999)), "14 " + f64(1));
}

TEST(ValueEncoding, UserTypeAboveOneByteUsesTheExtendedCode) {
  test::Registry registry;
  registry.registerAdapter(std::make_shared<PointAdapter>(224));
  // User id 224 stores as 320, too large for one byte, so the extended code 15 is followed by 320
  // as two little-endian bytes, 40 01.
  EXPECT_EQ(encode(registry, Value::make<Point>(5, 6)), "15 40 01 05 06");
}

TEST(ValueEncoding, KeysUseTheKeyEncoding) {
  test::Registry registry;
  // Integer keys are tag 00 plus four little-endian bytes; string keys are tag 01, a one-byte
  // length, then the UTF-8 bytes.
  const std::vector<std::pair<Key, std::string>> keys = {
      {Key(7), "00 07 00 00 00"}, {Key(0xFFFFFFFFLL), "00 FF FF FF FF"},
      {Key("ab"), "01 02 61 62"}, {Key("\xC3\xA9"), "01 02 C3 A9"},
      {Key(""), "01 00"},
  };
  for (const auto& [key, bytes] : keys) {
    BinaryWriter w(registry);
    w.writeKey(key);
    EXPECT_EQ(hexOf(w.toBytes()), bytes);
    const auto raw = test::hex(bytes);
    BinaryReader r(raw, registry);
    EXPECT_EQ(r.readKey(), key);
  }
}

TEST(ValueEncoding, LimitsTheFormatCannotHoldAreRejectedNotTruncated) {
  test::Registry registry;
  // Integer keys must fit an unsigned 32-bit value and strings 255 bytes; anything larger throws
  // instead of being cut.
  const std::vector<Key> badKeys = {Key(-1), Key(int64_t{1} << 32), Key(std::string(256, 'x'))};
  for (const auto& key : badKeys) {
    BinaryWriter w(registry);
    EXPECT_THROW(w.writeKey(key), QuilletError) << key.toString();
  }
  BinaryWriter ok(registry);
  ok.writeKey(Key(std::string(255, 'x')));
  // 1 tag byte + 1 length byte + 255 bytes = 257.
  EXPECT_EQ(ok.offset(), 257u);

  BinaryWriter w(registry);
  // BigInt text has the same one-byte length limit: 256 digits fail and 255 pass.
  EXPECT_THROW(w.writeValue(Value::make<BigInt>(BigInt::parse(std::string(256, '9')))),
               QuilletError);
  EXPECT_NO_THROW(w.writeValue(Value::make<BigInt>(BigInt::parse(std::string(255, '9')))));
  // Quillet lists are refused for a name over 255 bytes, a name outside Latin-1, or a key outside
  // the key range.
  EXPECT_THROW(w.writeValue(Value::quilletList({std::string(256, 'b'), {}})), QuilletError);
  EXPECT_THROW(w.writeValue(Value::quilletList({"\xC4\x80", {}})), QuilletError);  // U+0100
  EXPECT_THROW(w.writeValue(Value::quilletList({"b", {Key(-5)}})), QuilletError);
}

TEST(ValueEncoding, IllFormedUtf8IsWrittenWithReplacementCharacters) {
  test::Registry registry;
  // A lone surrogate as CESU-8 and a stray continuation byte.
  BinaryWriter w(registry);
  w.writeValue(
      Value("a\xED\xA0\x80"
            "b\x80"));
  // Here each bad byte becomes one three-byte replacement: 1 + 3*3 + 1 + 3 = 14 bytes, the length
  // 0E.
  EXPECT_EQ(hexOf(w.toBytes()), "04 0E 00 00 00 61 EF BF BD EF BF BD EF BF BD 62 EF BF BD");
  BinaryReader r(w.toBytes(), registry);
  EXPECT_EQ(r.readValue().asString(),
            "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");

  BinaryWriter k(registry);
  k.writeKey(Key("\xFF"));
  // Keys are repaired the same way: one bad byte becomes a three-byte replacement, so the length
  // is 03.
  EXPECT_EQ(hexOf(k.toBytes()), "01 03 EF BF BD");
}

TEST(ValueEncoding, IntegersFrom2Pow53WarnAndRoundToEven) {
  test::Registry registry;
  test::LogCapture log;
  const int64_t p53 = int64_t{1} << 53;
  // 2^53 + 1 lies halfway between 2^53 and 2^53 + 2, and ties-to-even gives 2^53, so both encode
  // alike.
  EXPECT_EQ(encode(registry, Value(p53)), encode(registry, Value(p53 + 1)));
  // One warning per encode call, so two here.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0],
            "WARNING: Writing integer values greater than 2^53 will result in precision loss. "
            "This is due to Quillet storing all numbers as 64 bit floats. Consider using a "
            "BigInt.");
  encode(registry, Value(p53 - 1));
  encode(registry, Value::intList({p53}));  // no warning per list element
  // 2^53 - 1 does not warn, and list elements do not warn, so the count stays at 2.
  EXPECT_EQ(log.lines().size(), 2u);
}

// What the writer accepts reads back; what the reader would reject, the writer refuses first.
TEST(ValueEncoding, EveryWrittenValueReadsBackAtTheEdgesOfItsRange) {
  test::Registry registry;
  test::LogCapture log;  // precision warnings
  // The largest double below 2^63 is 2^63 - 1024, which is kMax - 1023.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMaxMs = 8640000000000000;
  const auto readBack = [&](const Value& v) {
    BinaryWriter w(registry);
    w.writeValue(v);
    BinaryReader r(w.toBytes(), registry);
    Value back = r.readValue();
    EXPECT_EQ(r.availableBytes(), 0u);
    return back;
  };
  struct Accepted {
    const char* name;
    Value value;
    Value expected;
  };
  // kMax - 513 lies below the midpoint 2^63 - 512, so it rounds down to kMax - 1023; the extra 999
  // µs on the upper date-time limit are floored away, leaving exactly the limit.
  const std::vector<Accepted> accepted = {
      {"largest integer below 2^63", Value(kMax - 1023), Value(kMax - 1023)},
      {"rounds down to 2^63 - 1024", Value(kMax - 512 - 1), Value(kMax - 1023)},
      {"smallest integer", Value(kMin), Value(kMin)},
      {"list of edge integers", Value::intList({kMin, kMax - 1023}),
       Value::intList({kMin, kMax - 1023})},
      {"date-time at the upper limit", Value::make<DateTime>(kMaxMs * 1000 + 999, true),
       Value::make<DateTime>(kMaxMs * 1000, true)},
      {"date-time at the lower limit", Value::make<DateTime>(-kMaxMs * 1000, false),
       Value::make<DateTime>(-kMaxMs * 1000, false)},
      {"duration of the largest whole milliseconds that survive",
       Value::make<Duration>((kMax / 1000 - 1023) * 1000),
       Value::make<Duration>((kMax / 1000 - 1023) * 1000)},
      {"most negative duration that survives", Value::make<Duration>(-(kMax / 1000 - 1023) * 1000),
       Value::make<Duration>(-(kMax / 1000 - 1023) * 1000)},
      {"last minute of the day", Value::make<TimeOfDay>(23, 59), Value::make<TimeOfDay>(23, 59)},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readBack(c.value), c.expected);
  }
  // None of these would read back as written, so the writer throws RangeError wherever the value
  // sits, even inside a list, set or map. kMax - 511 is 2^63 - 512, exactly halfway, and
  // ties-to-even rounds it up to 2^63, outside int64. kMax / 1000 ms is odd and above 2^53, so as
  // a double it rounds up by one, and that count times 1000 µs exceeds int64.
  const std::vector<std::pair<const char*, Value>> refused = {
      {"largest integer", Value(kMax)},
      {"rounds up to 2^63", Value(kMax - 511)},
      {"a list holding one", Value::intList({1, kMax})},
      {"a set holding one", Value::intSet(OrderedSet<int64_t>({kMax}))},
      {"nested in a map", Value::map([&] {
         ValueMap m;
         m.set("n", kMax);
         return m;
       }())},
      {"largest duration", Value::make<Duration>(kMax)},
      {"smallest duration", Value::make<Duration>(kMin)},
      {"duration that rounds past the limit", Value::make<Duration>((kMax / 1000) * 1000)},
      {"minute 60", Value::make<TimeOfDay>(0, 60)},
      {"negative minute", Value::make<TimeOfDay>(1, -1)},
      {"negative hour", Value::make<TimeOfDay>(-1, 30)},
  };
  for (const auto& [name, value] : refused) {
    SCOPED_TRACE(name);
    BinaryWriter w(registry);
    EXPECT_THROW(w.writeValue(value), RangeError);
  }
}

TEST(ValueEncoding, DateTimesOutsideTheirRangeAreRefusedWithoutOverflow) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // The last value is one millisecond past the lower limit; DateTime itself refuses all four
  // without overflowing.
  for (const int64_t micros : {kMin, kMin + 1, kMax, int64_t{-8640000000000001000}}) {
    EXPECT_THROW(DateTime(micros, true), RangeError) << micros;
  }
  // millisecondsSinceEpoch floors: -1 µs and -1000 µs give -1 ms, and -1001 µs gives -2.
  EXPECT_EQ(DateTime(-1, true).millisecondsSinceEpoch(), -1);
  EXPECT_EQ(DateTime(-1000, true).millisecondsSinceEpoch(), -1);
  EXPECT_EQ(DateTime(-1001, true).millisecondsSinceEpoch(), -2);
}

TEST(ValueEncoding, NestingIsLimitedOnWriteAndOnRead) {
  test::Registry registry;
  // Each level is kept by the chain as well, so destroying it never recurses.
  const auto chain = [](int depth, bool maps) {
    // levels[0] is the innermost value, and each later entry wraps the previous one.
    std::vector<Value> levels = {Value(1)};
    for (int i = 0; i < depth; ++i) {
      if (maps) {
        ValueMap m;
        m.set("k", levels.back());
        levels.push_back(Value::map(std::move(m)));
      } else {
        levels.push_back(Value::list({levels.back()}));
      }
    }
    return levels;
  };
  for (const bool maps : {false, true}) {
    SCOPED_TRACE(maps ? "maps" : "lists");
    // Exactly kMaxNestingDepth levels is still accepted and reads back equal.
    auto deepest = chain(ranges::kMaxNestingDepth, maps);
    BinaryWriter w(registry);
    w.writeValue(deepest.back());
    BinaryReader r(w.toBytes(), registry);
    EXPECT_EQ(r.readValue(), deepest.back());
    // Popping from the back releases the outermost level while the next one is still held, so each
    // pop frees a single level.
    while (!deepest.empty())
      deepest.pop_back();

    for (const int depth : {ranges::kMaxNestingDepth + 1, 50000}) {
      auto tooDeep = chain(depth, maps);
      BinaryWriter refused(registry);
      EXPECT_THROW(refused.writeValue(tooDeep.back()), QuilletError) << depth;
      InspectorWriter inspector(registry);
      // InspectorWriter enforces the same depth limit.
      EXPECT_THROW(inspector.writeValue(tooDeep.back()), QuilletError) << depth;
      while (!tooDeep.empty())
        tooDeep.pop_back();
    }
  }
  // Bytes of a list 100,000 levels deep read as a clear error, not a crash.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 100000; ++i)
    bytes.insert(bytes.end(), {0x0A, 1, 0, 0, 0});
  bytes.push_back(0);
  BinaryReader r(bytes, registry);
  EXPECT_THROW(r.readValue(), QuilletError);
}

TEST(ValueEncoding, UnregisteredTypeFailsWithItsName) {
  test::Registry registry;
  BinaryWriter w(registry);
  try {
    w.writeValue(Value::make<Point>(1, 1));
    FAIL();
  } catch (const QuilletError& e) {
    EXPECT_EQ(e.message(),
              "Cannot write, unknown type: quillet::(anonymous namespace)::Point. Did you forget "
              "to register an adapter?");
    // toString puts the error's class name before the message.
    EXPECT_EQ(e.toString().rfind("QuilletError: Cannot write", 0), 0u);
  }
}

TEST(ValueEncoding, BufferGrowsToAPowerOfTwoAtLeastTwiceTheNeed) {
  test::Registry registry;
  BinaryWriter w(registry);
  for (int i = 0; i < 4096; ++i)
    w.writeByte(i);
  // 4096 single bytes exactly fill a 4096-byte buffer, so it has not grown yet.
  EXPECT_EQ(w.bufferSize(), 4096u);
  w.writeByte(1);
  // Needing 4097 bytes, twice that is 8194, and the next power of two is 16384.
  EXPECT_EQ(w.bufferSize(), 16384u);

  BinaryWriter v(registry);
  for (int i = 0; i < 4090; ++i)
    v.writeByte(0);
  v.writeDouble(1.0);
  // 4090 + 8 = 4098 bytes are needed; twice that is 8196, which again rounds up to 16384.
  EXPECT_EQ(v.bufferSize(), 16384u);
  EXPECT_EQ(v.offset(), 4098u);
}

TEST(ValueEncoding, InspectorWriterPrefixesUserPayloadsWithFlagAndSize) {
  test::Registry registry;
  registry.registerAdapter(std::make_shared<PointAdapter>(0));
  InspectorWriter w(registry);
  w.writeValue(Value::list({Value::make<Point>(1, 2), Value::make<BigInt>(5)}));
  // After its code 20, the Point payload gets a flag byte 00 and a four-byte size of 2; the
  // built-in BigInt is written with no such prefix.
  EXPECT_EQ(hexOf(w.toBytes()), "0A 02 00 00 00 20 00 02 00 00 00 01 02 11 01 35");
}

}  // namespace
}  // namespace quillet
