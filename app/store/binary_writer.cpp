/*
 * Encodes values into a growable byte buffer. Each write reserves room, copies the bytes in host
 * order (required to be little-endian) and moves offset_. writeValue switches on Value::Kind and
 * writes a one-byte type code followed by the payload. Lists, sets, maps and adapter objects open
 * a NestingGuard, so depth_ counts nesting across the recursive writeValue calls. InspectorWriter
 * overrides writeValue for objects: it encodes the adapter's payload in a separate writer first,
 * so it can put the type id, an enum flag and the payload size in front of the payload.
 */
#include "store/binary_writer.h"

#include <bit>
#include <cstring>

#include "store/engine_log.h"
#include "store/key_order.h"
#include "store/quillet_error.h"
#include "store/stored_ranges.h"
#include "store/type_registry.h"
#include "store/utf8.h"

namespace quillet {
namespace {

// Numbers are copied byte for byte from memory, so a big-endian build would write different bytes;
// this makes such a build fail to compile instead.
static_assert(std::endian::native == std::endian::little,
              "the encoding copies little-endian numbers straight from memory");

// writeInt logs the precision warning for integers at or above this value.
constexpr int64_t kMaxSafeInteger = 9007199254740992;  // 2^53

}  // namespace

BinaryWriter::BinaryWriter(const TypeRegistry& registry, size_t initialSize)
    : registry_(registry),
      buffer_(std::make_unique_for_overwrite<uint8_t[]>(initialSize)),
      size_(initialSize) {}

// When fewer than n bytes are free, the buffer grows to bit_ceil(2 * (offset_ + n)), and only the
// written bytes are copied. For example, offset 4000 in a 4096 buffer with n 200 gives 2 * 4200 =
// 8400, rounded up to 16384. Any pointer returned earlier is invalid after a growth.
uint8_t* BinaryWriter::reserve(size_t n) {
  if (size_ - offset_ < n) {
    const size_t newSize = std::bit_ceil(2 * (offset_ + n));
    auto grown = std::make_unique_for_overwrite<uint8_t[]>(newSize);
    if (offset_ != 0)
      std::memcpy(grown.get(), buffer_.get(), offset_);
    buffer_ = std::move(grown);
    size_ = newSize;
  }
  return buffer_.get() + offset_;
}

void BinaryWriter::advance(size_t n) {
  offset_ += n;
}

// There is no bounds check: position + 4 must not exceed offset(). The bytes go in the same
// little-endian order as writeUint32.
void BinaryWriter::patchUint32(size_t position, uint32_t value) {
  std::memcpy(buffer_.get() + position, &value, 4);
}

void BinaryWriter::writeRaw(const void* data, size_t n) {
  uint8_t* at = reserve(n);
  // Skipping an empty copy avoids passing memcpy a data pointer that may be null, such as that of
  // an empty string_view.
  if (n != 0)
    std::memcpy(at, data, n);
  offset_ += n;
}

// Keeps only the low 8 bits, so 300 is written as 44; writeTypeId passes only ids up to 255 here.
void BinaryWriter::writeByte(int64_t value) {
  *reserve(1) = static_cast<uint8_t>(value);
  offset_ += 1;
}

void BinaryWriter::writeWord(int64_t value) {
  const auto v = static_cast<uint16_t>(value);
  writeRaw(&v, 2);
}

// Keeps the low 32 bits; writeKey passes integer keys only after checkKey.
void BinaryWriter::writeUint32(int64_t value) {
  const auto v = static_cast<uint32_t>(value);
  writeRaw(&v, 4);
}

// Counts that do not fit in a u32 throw instead of wrapping around to a smaller length.
void BinaryWriter::writeCount(size_t count) {
  if (count > 0xFFFFFFFFULL) {
    throw QuilletError("Cannot write a length of " + std::to_string(count) +
                       ": lengths are limited to 4294967295.");
  }
  writeUint32(static_cast<int64_t>(count));
}

// The value is converted to the nearest binary64 before the check. At 2^53 and above, every call
// logs the warning; for example, 2^53 + 1 is stored as 2^53.
void BinaryWriter::writeInt(int64_t value) {
  const double stored = ranges::storedInteger(value);
  if (value >= kMaxSafeInteger) {
    engineLog(
        "WARNING: Writing integer values greater than 2^53 will result in precision loss. This "
        "is due to Quillet storing all numbers as 64 bit floats. Consider using a BigInt.");
  }
  writeDouble(stored);
}

void BinaryWriter::writeDouble(double value) {
  writeRaw(&value, 8);
}

void BinaryWriter::writeBool(bool value) {
  writeByte(value ? 1 : 0);
}

// The count is in bytes, not characters, and is left out when the caller supplies the length by
// other means.
void BinaryWriter::writeUtf8(std::string_view value, bool writeByteCount) {
  if (writeByteCount)
    writeCount(value.size());
  writeRaw(value.data(), value.size());
}

// Valid strings are written without a copy. Ill-formed ones are sanitised first, so the count
// written is the sanitised length.
void BinaryWriter::writeString(std::string_view value, bool writeByteCount) {
  if (utf8::isValid(value)) {
    writeUtf8(value, writeByteCount);
  } else {
    writeUtf8(utf8::sanitized(value), writeByteCount);
  }
}

void BinaryWriter::writeByteList(std::span<const uint8_t> bytes) {
  writeCount(bytes.size());
  writeRaw(bytes.data(), bytes.size());
}

// Room for all elements is reserved once and filled through the pointer before offset_ moves.
// Elements are converted like writeInt, but no precision warning is logged.
void BinaryWriter::writeIntList(const std::vector<int64_t>& list) {
  writeCount(list.size());
  uint8_t* at = reserve(list.size() * 8);
  for (const int64_t v : list) {
    const double d = ranges::storedInteger(v);
    std::memcpy(at, &d, 8);
    at += 8;
  }
  offset_ += list.size() * 8;
}

// The vector's contiguous doubles are copied in one call, and they match the per-element encoding
// on this little-endian host.
void BinaryWriter::writeDoubleList(const std::vector<double>& list) {
  writeCount(list.size());
  writeRaw(list.data(), list.size() * 8);
}

// std::vector<bool> is not stored as bytes, so each element is expanded to a 0 or 1 byte.
void BinaryWriter::writeBoolList(const std::vector<bool>& list) {
  writeCount(list.size());
  uint8_t* at = reserve(list.size());
  for (const bool v : list)
    *at++ = v ? 1 : 0;
  offset_ += list.size();
}

void BinaryWriter::writeStringList(const std::vector<std::string>& list) {
  writeCount(list.size());
  for (const auto& s : list)
    writeString(s);
}

void BinaryWriter::writeList(const std::vector<Value>& list) {
  writeCount(list.size());
  for (const auto& v : list)
    writeValue(v);
}

// The entry count comes first, then each key and its value, both written as full typed values.
void BinaryWriter::writeMap(const ValueMap& map) {
  writeCount(map.size());
  for (const auto& [key, value] : map.entries()) {
    writeValue(key);
    writeValue(value);
  }
}

// The name is converted to Latin-1 and validated before any byte is written, so it fits a one-byte
// length. The layout is: u32 key count, name length, name bytes, then each key.
void BinaryWriter::writeQuilletList(const QuilletList& list) {
  std::string name;
  if (!utf8::toLatin1(list.boxName, name) || name.size() > 255) {
    throw QuilletError(
        "Box names in a QuilletList must be at most 255 characters from U+0000 to "
        "U+00FF: \"" +
        list.boxName + "\".");
  }
  writeCount(list.keys.size());
  writeByte(static_cast<int64_t>(name.size()));
  writeRaw(name.data(), name.size());
  for (const auto& key : list.keys)
    writeKey(key);
}

// Integer keys are written as tag 0 and a u32. String keys are normalised and checked by
// storableKey, then written as tag 1, a length byte and the bytes; for example, "ab" becomes 01 02
// 61 62.
void BinaryWriter::writeKey(const Key& key) {
  if (key.isInt()) {
    checkKey(key);
    writeByte(0);
    writeUint32(key.asInt());
    return;
  }
  const Key stored = storableKey(key);
  writeByte(1);
  writeByte(static_cast<int64_t>(stored.asString().size()));
  writeRaw(stored.asString().data(), stored.asString().size());
}

// Ids up to 255 take one byte. Larger ids take the escape byte 21 and a u16; for example, 300
// becomes 15 2C 01.
void BinaryWriter::writeTypeId(int storedId) {
  if (storedId <= 255) {
    writeByte(storedId);
  } else {
    writeByte(21);
    writeWord(storedId);
  }
}

void BinaryWriter::throwUnknownType(const Value& value) {
  throw QuilletError("Cannot write, unknown type: " + value.typeName() +
                     ". Did you forget to register an adapter?");
}

// A constructor that throws never runs its destructor, so the increment is undone here before
// throwing.
BinaryWriter::NestingGuard::NestingGuard(int& depth) : depth_(depth) {
  if (++depth_ > ranges::kMaxNestingDepth) {
    --depth_;
    throw QuilletError("Cannot write a value nested more than " +
                       std::to_string(ranges::kMaxNestingDepth) + " levels deep.");
  }
}

// Only kinds that can contain other values are guarded. The guard is built before the type byte,
// so a value that is too deep throws before its code is written. Sets reuse the list encodings
// under their own codes.
void BinaryWriter::writeValue(const Value& value) {
  using K = Value::Kind;
  switch (value.kind()) {
    case K::null:
      writeByte(0);
      return;
    case K::integer:
      writeByte(1);
      writeInt(value.asInt());
      return;
    case K::floating:
      writeByte(2);
      writeDouble(value.asDouble());
      return;
    case K::boolean:
      writeByte(3);
      writeBool(value.asBool());
      return;
    case K::string:
      writeByte(4);
      writeString(value.asString());
      return;
    case K::quilletList:
      writeByte(12);
      writeQuilletList(value.asQuilletList());
      return;
    case K::bytes:
      writeByte(5);
      writeByteList(value.asBytes());
      return;
    case K::intList:
      writeByte(6);
      writeIntList(value.asIntList());
      return;
    case K::doubleList:
      writeByte(7);
      writeDoubleList(value.asDoubleList());
      return;
    case K::boolList:
      writeByte(8);
      writeBoolList(value.asBoolList());
      return;
    case K::stringList:
      writeByte(9);
      writeStringList(value.asStringList());
      return;
    case K::list: {
      const NestingGuard nested(depth_);
      writeByte(10);
      writeList(value.asList());
      return;
    }
    case K::intSet:
      writeByte(13);
      writeIntList(value.asIntSet().items());
      return;
    case K::doubleSet:
      writeByte(14);
      writeDoubleList(value.asDoubleSet().items());
      return;
    case K::stringSet:
      writeByte(15);
      writeStringList(value.asStringSet().items());
      return;
    case K::set: {
      const NestingGuard nested(depth_);
      writeByte(19);
      writeList(value.asSet().items());
      return;
    }
    case K::map: {
      const NestingGuard nested(depth_);
      writeByte(11);
      writeMap(value.asMap());
      return;
    }
    // Guarded because the adapter's writeObject may call writeValue on this writer for nested
    // values.
    case K::object: {
      const NestingGuard nested(depth_);
      const ResolvedAdapter* resolved = registry_.findAdapterForValue(value.asObject());
      if (!resolved)
        throwUnknownType(value);
      writeTypeId(resolved->typeId);
      resolved->adapter->writeObject(*this, value.asObject());
      return;
    }
  }
}

// Containers go through the base class, whose writeList and writeMap call the virtual writeValue,
// so objects nested in lists and maps also get this framing.
void InspectorWriter::writeValue(const Value& value) {
  if (!value.isObject()) {
    BinaryWriter::writeValue(value);
    return;
  }
  const NestingGuard nested(depth_);
  const ResolvedAdapter* resolved = registry().findAdapterForValue(value.asObject());
  if (!resolved)
    throwUnknownType(value);
  // The payload's writer continues this one's depth.
  InspectorWriter payload(registry());
  payload.depth_ = depth_;
  // The payload is encoded first, so its size is known before the header and an adapter error
  // leaves this writer untouched.
  resolved->adapter->writeObject(payload, value.asObject());
  writeTypeId(resolved->typeId);
  // Only user type ids get the header; internal ids are followed directly by their payload. A user
  // type is written as: type id, enum flag byte, u32 payload size, payload.
  if (!TypeRegistry::isInternalTypeId(resolved->typeId)) {
    writeByte(value.asObject().isEnum() ? 1 : 0);
    writeUint32(static_cast<int64_t>(payload.offset()));
  }
  const auto bytes = payload.toBytes();
  // The payload writer is not written to again, so the span from toBytes stays valid for this
  // copy.
  std::memcpy(reserve(bytes.size()), bytes.data(), bytes.size());
  advance(bytes.size());
}

}  // namespace quillet
