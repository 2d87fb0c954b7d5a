#pragma once

#include <map>

#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/builtin_types.h"
#include "store/type_adapter.h"
#include "store/type_registry.h"

namespace quillet {

// Internal adapters (stored ids 16, 17, 18, 20).
class DateTimeAdapter : public TypeAdapter<DateTime> {
 public:
  DateTimeAdapter() : TypeAdapter(18) {}
  Value read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const DateTime& value) const override;
};

class DateTimeWithoutTzAdapter : public TypeAdapter<DateTimeWithoutTz> {
 public:
  DateTimeWithoutTzAdapter() : TypeAdapter(16) {}
  Value read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const DateTimeWithoutTz& value) const override;
};

// Decimal forms of more than 255 characters do not fit the length byte and throw QuilletError.
class BigIntAdapter : public TypeAdapter<BigInt> {
 public:
  BigIntAdapter() : TypeAdapter(17) {}
  Value read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const BigInt& value) const override;
};

class DurationAdapter : public TypeAdapter<Duration> {
 public:
  DurationAdapter() : TypeAdapter(20) {}
  Value read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const Duration& value) const override;
};

// User adapters registered at engine start-up (type ids 200 and 201).
class ColorAdapter : public TypeAdapter<Color> {
 public:
  ColorAdapter() : TypeAdapter(200) {}
  Value read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const Color& value) const override;
};

class TimeOfDayAdapter : public TypeAdapter<TimeOfDay> {
 public:
  TimeOfDayAdapter() : TypeAdapter(201) {}
  Value read(BinaryReader& reader) const override;
  void write(BinaryWriter& writer, const TimeOfDay& value) const override;
};

// Registers the four internal adapters, in the engine's order.
void registerInternalAdapters(TypeRegistry& registry);
// Registers the colour and time-of-day adapters unless their ids are taken.
void registerStartupAdapters(TypeRegistry& registry);

// The field-indexed record layout: a field-count byte, then per field its index byte and
// the field's value (writeValue).
void writeFieldRecord(BinaryWriter& writer, std::initializer_list<std::pair<int, Value>> fields);
// Reads such a record into index -> value; a repeated index keeps the later value.
std::map<int, Value> readFieldRecord(BinaryReader& reader);

}  // namespace quillet
