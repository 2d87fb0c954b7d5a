/*
 * Stores dates, big integers, durations, colours and times of day in their binary forms, and
 * registers the adapters that do it with a TypeRegistry. Each write checks the value against its
 * stored range before it writes a byte, so an out-of-range value throws with nothing written. Each
 * read passes the stored number through a helper in the ranges namespace before it builds the
 * value. The colour adapter uses the field-indexed record defined at the end of the file; the
 * other adapters write plain numbers or a length-prefixed string.
 */
#include "store/builtin_adapters.h"

#include "store/quillet_error.h"
#include "store/stored_ranges.h"

namespace quillet {

// Reads the number first and the UTC flag byte second, the order write uses; any non-zero flag
// byte counts as UTC.
Value DateTimeAdapter::read(BinaryReader& reader) const {
  const int64_t ms = ranges::dateTimeMillisecondsFromStored(reader.readDouble());
  const bool utc = reader.readByte() != 0;
  return Value::make<DateTime>(DateTime::fromMillisecondsSinceEpoch(ms, utc));
}

// millisecondsSinceEpoch rounds toward negative infinity, so sub-millisecond precision is lost:
// -1500 µs is written as -2 ms and read back as -2000 µs.
void DateTimeAdapter::write(BinaryWriter& writer, const DateTime& value) const {
  ranges::checkDateTimeMilliseconds(value.millisecondsSinceEpoch());
  writer.writeInt(value.millisecondsSinceEpoch());
  writer.writeByte(value.isUtc() ? 1 : 0);
}

// The same number as DateTime but with no flag byte; the value always comes back as local time.
Value DateTimeWithoutTzAdapter::read(BinaryReader& reader) const {
  const int64_t ms = ranges::dateTimeMillisecondsFromStored(reader.readDouble());
  return Value::make<DateTimeWithoutTz>(ms * 1000);
}

void DateTimeWithoutTzAdapter::write(BinaryWriter& writer, const DateTimeWithoutTz& value) const {
  ranges::checkDateTimeMilliseconds(value.millisecondsSinceEpoch());
  writer.writeInt(value.millisecondsSinceEpoch());
}

// The first byte is the length of the decimal text that follows; BigInt::parse throws FormatError
// if the text is not an optional sign followed by digits.
Value BigIntAdapter::read(BinaryReader& reader) const {
  const uint8_t n = reader.readByte();
  return Value::make<BigInt>(BigInt::parse(reader.readString(n)));
}

// The limit is 255 because the length must fit in one byte; a sign counts toward the 255.
void BigIntAdapter::write(BinaryWriter& writer, const BigInt& value) const {
  const std::string& s = value.decimal();
  if (s.size() > 255) {
    throw QuilletError("Cannot write a BigInt of " + std::to_string(s.size()) +
                       " characters: at most 255 are allowed.");
  }
  writer.writeByte(static_cast<int64_t>(s.size()));
  writer.writeString(s, false);
}

// The stored milliseconds come back scaled to microseconds, so a value written as 1 ms reads back
// as exactly 1000 µs.
Value DurationAdapter::read(BinaryReader& reader) const {
  const int64_t ms = ranges::durationMillisecondsFromStored(reader.readDouble());
  return Value::make<Duration>(ms * 1000);
}

// inMilliseconds truncates toward zero, so 1999 µs is stored as 1 ms. The result of the range call
// is discarded: the call is made only so it throws.
void DurationAdapter::write(BinaryWriter& writer, const Duration& value) const {
  // The milliseconds as the reader will see them after rounding to binary64.
  ranges::durationMillisecondsFromStored(static_cast<double>(value.inMilliseconds()));
  writer.writeInt(value.inMilliseconds());
}

namespace {

// Throws TypeError when the record has no field with this index; asNumber converts whatever value
// is stored there.
double colorComponent(const std::map<int, Value>& fields, int index) {
  const auto it = fields.find(index);
  if (it == fields.end()) {
    throw TypeError("Colour record field " + std::to_string(index) + " is missing.");
  }
  return it->second.asNumber();
}

}  // namespace

// A leading zero byte selects a packed 0xAARRGGBB integer; any other byte is read as a record's
// field count. write always emits a 5-field record, so what it writes never takes the packed path.
Value ColorAdapter::read(BinaryReader& reader) const {
  if (reader.peekByte() == 0) {
    const int64_t v = reader.readInt();
    return Value::make<Color>(Color::fromArgb32(static_cast<uint32_t>(v)));
  }
  const auto fields = readFieldRecord(reader);
  const auto space = fields.find(4);
  if (space == fields.end())
    throw TypeError("Colour record field 4 is missing.");
  const std::string_view name = space->second.asString();
  // Field 4 must name one of the three colour spaces exactly (case-sensitive), or ArgumentError is
  // thrown; fields 0 to 3 are alpha, red, green and blue.
  ColorSpace cs;
  if (name == "sRGB") {
    cs = ColorSpace::sRGB;
  } else if (name == "extendedSRGB") {
    cs = ColorSpace::extendedSRGB;
  } else if (name == "displayP3") {
    cs = ColorSpace::displayP3;
  } else {
    throw ArgumentError("No colour space named \"" + std::string(name) + "\".");
  }
  return Value::make<Color>(colorComponent(fields, 0), colorComponent(fields, 1),
                            colorComponent(fields, 2), colorComponent(fields, 3), cs);
}

void ColorAdapter::write(BinaryWriter& writer, const Color& value) const {
  writeFieldRecord(writer, {{0, Value(value.a())},
                            {1, Value(value.r())},
                            {2, Value(value.g())},
                            {3, Value(value.b())},
                            {4, Value(colorSpaceName(value.colorSpace()))}});
}

// The stored number is minutes since midnight, so 125 reads back as 02:05. The adjustment keeps
// the minute in 0..59 even when C++'s % gives a negative remainder.
Value TimeOfDayAdapter::read(BinaryReader& reader) const {
  const int64_t t = ranges::timeOfDayFromStored(reader.readDouble());
  int64_t minute = t % 60;
  if (minute < 0)
    minute += 60;
  return Value::make<TimeOfDay>(static_cast<int>(t / 60), static_cast<int>(minute));
}

// The product is computed in int64 after the range check, so 23:59 is stored as 1439.
void TimeOfDayAdapter::write(BinaryWriter& writer, const TimeOfDay& value) const {
  ranges::checkTimeOfDay(value.hour(), value.minute());
  writer.writeInt(int64_t{value.hour()} * 60 + value.minute());
}

void registerInternalAdapters(TypeRegistry& registry) {
  registry.registerAdapter(std::make_shared<DateTimeAdapter>(), true);
  registry.registerAdapter(std::make_shared<DateTimeWithoutTzAdapter>(), true);
  registry.registerAdapter(std::make_shared<BigIntAdapter>(), true);
  registry.registerAdapter(std::make_shared<DurationAdapter>(), true);
}

// Each id is registered only if it is still free, so an adapter already registered under 200 or
// 201 keeps that id.
void registerStartupAdapters(TypeRegistry& registry) {
  if (!registry.isAdapterRegistered(200))
    registry.registerAdapter(std::make_shared<ColorAdapter>());
  if (!registry.isAdapterRegistered(201)) {
    registry.registerAdapter(std::make_shared<TimeOfDayAdapter>());
  }
}

// The count is one byte: ColorAdapter's five fields write 5, then the pairs 0..4, each followed by
// its value.
void writeFieldRecord(BinaryWriter& writer, std::initializer_list<std::pair<int, Value>> fields) {
  writer.writeByte(static_cast<int64_t>(fields.size()));
  for (const auto& [index, value] : fields) {
    writer.writeByte(index);
    writer.writeValue(value);
  }
}

// A count of 0 yields an empty map; the indices are read in whatever order they were written.
std::map<int, Value> readFieldRecord(BinaryReader& reader) {
  const uint8_t count = reader.readByte();
  std::map<int, Value> fields;
  for (uint8_t i = 0; i < count; ++i) {
    const int index = reader.readByte();
    fields[index] = reader.readValue();
  }
  return fields;
}

}  // namespace quillet
