/*
 * Decodes stored values from a byte span with a cursor, offset_, that is bounded by limit_; every
 * read checks the remaining bytes through require and throws RangeError rather than reading past
 * them. readValue reads a type id and dispatches to the typed readers, which nest back into
 * readValue for lists, maps and sets, and hands other ids to an adapter from the registry that
 * reads on through this same reader. A counter caps nesting depth, and an optional owner lets
 * strings be returned as views.
 */
#include "store/binary_reader.h"

#include <cmath>
#include <cstring>

#include "store/quillet_error.h"
#include "store/stored_ranges.h"
#include "store/type_registry.h"
#include "store/utf8.h"

namespace quillet {

BinaryReader::BinaryReader(std::span<const uint8_t> bytes, const TypeRegistry& registry)
    : bytes_(bytes), registry_(registry), limit_(bytes.size()) {}

BinaryReader::BinaryReader(std::span<const uint8_t> bytes, const TypeRegistry& registry,
                           std::shared_ptr<const void> owner)
    : bytes_(bytes), registry_(registry), owner_(std::move(owner)), limit_(bytes.size()) {}

void BinaryReader::require(size_t n) const {
  // Written as a subtraction so a huge n cannot overflow; this relies on offset_ never exceeding
  // limit_.
  if (limit_ - offset_ < n)
    throw RangeError("Not enough bytes available.");
}

uint32_t BinaryReader::readCount(size_t minBytes) {
  const uint32_t count = readUint32();
  // Rejects counts whose items could not fit even at minBytes each, before anything is allocated:
  // with 12 bytes left and minBytes 8, a count of 2 fails because 12 / 8 is 1. A minBytes of 0
  // skips the check.
  if (minBytes != 0 && count > availableBytes() / minBytes) {
    throw RangeError("Not enough bytes available.");
  }
  return count;
}

void BinaryReader::limitAvailableBytes(size_t n) {
  // Checking first means the new limit can only shrink the readable window, never extend it past
  // the old one.
  require(n);
  limit_ = offset_ + n;
}

void BinaryReader::seek(size_t position) {
  if (position > limit_)
    throw RangeError("Not enough bytes available.");
  offset_ = position;
}

uint8_t BinaryReader::peekByte() const {
  require(1);
  return bytes_[offset_];
}

uint8_t BinaryReader::readByte() {
  require(1);
  return bytes_[offset_++];
}

uint16_t BinaryReader::readWord() {
  require(2);
  uint16_t v;
  // memcpy avoids unaligned access and takes the bytes in host byte order.
  std::memcpy(&v, bytes_.data() + offset_, 2);
  offset_ += 2;
  return v;
}

uint32_t BinaryReader::readUint32() {
  require(4);
  uint32_t v;
  std::memcpy(&v, bytes_.data() + offset_, 4);
  offset_ += 4;
  return v;
}

double BinaryReader::readDouble() {
  require(8);
  double v;
  std::memcpy(&v, bytes_.data() + offset_, 8);
  offset_ += 8;
  return v;
}

int64_t BinaryReader::readInt() {
  // Integers are stored as 8-byte doubles, which is why integer lists count 8 bytes per item.
  return ranges::integerFromStored(readDouble());
}

bool BinaryReader::readBool() {
  return readByte() != 0;
}

std::string BinaryReader::readString(std::optional<size_t> byteCount) {
  return std::string(readStringView(byteCount));
}

std::string_view BinaryReader::readStringView(std::optional<size_t> byteCount) {
  const size_t n = byteCount ? *byteCount : readUint32();
  require(n);
  const std::string_view view(reinterpret_cast<const char*>(bytes_.data() + offset_), n);
  // Validated before the cursor moves past the text, so a bad string leaves offset_ at its first
  // byte.
  if (!utf8::isValid(view))
    throw FormatError("Invalid UTF-8 byte sequence.");
  offset_ += n;
  return view;
}

Bytes BinaryReader::readByteList() {
  const uint32_t n = readCount(1);
  // readCount(1) has already checked n against the available bytes.
  Bytes out(bytes_.data() + offset_, bytes_.data() + offset_ + n);
  offset_ += n;
  return out;
}

std::vector<int64_t> BinaryReader::readIntList() {
  const uint32_t n = readCount(8);
  std::vector<int64_t> out(n);
  for (auto& v : out)
    v = readInt();
  return out;
}

std::vector<double> BinaryReader::readDoubleList() {
  const uint32_t n = readCount(8);
  std::vector<double> out(n);
  if (n != 0)
    std::memcpy(out.data(), bytes_.data() + offset_, size_t{n} * 8);
  offset_ += size_t{n} * 8;
  return out;
}

std::vector<bool> BinaryReader::readBoolList() {
  const uint32_t n = readCount(1);
  std::vector<bool> out(n);
  for (uint32_t i = 0; i < n; ++i)
    out[i] = bytes_[offset_ + i] != 0;
  offset_ += n;
  return out;
}

std::vector<std::string> BinaryReader::readStringList() {
  // Each string needs at least its 4-byte length prefix.
  const uint32_t n = readCount(4);
  std::vector<std::string> out;
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i)
    out.push_back(readString());
  return out;
}

std::vector<Value> BinaryReader::readList() {
  const uint32_t n = readCount(1);
  std::vector<Value> out;
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i)
    out.push_back(readValue());
  return out;
}

ValueMap BinaryReader::readMap() {
  // Each entry needs at least a key type byte and a value type byte.
  const uint32_t n = readCount(2);
  ValueMap out;
  for (uint32_t i = 0; i < n; ++i) {
    Value key = readValue();
    Value value = readValue();
    out.set(std::move(key), std::move(value));
  }
  return out;
}

Key BinaryReader::readKey() {
  const uint8_t type = readByte();
  // Type 0 is an integer key stored in 4 bytes and type 1 a string with a one-byte length, so at
  // most 255 bytes; any other type is reported as a corrupted frame.
  if (type == 0)
    return Key(static_cast<int64_t>(readUint32()));
  if (type == 1) {
    const uint8_t n = readByte();
    return Key(readString(n));
  }
  throw QuilletError("Unsupported key type. Frame might be corrupted.");
}

QuilletList BinaryReader::readQuilletList() {
  // Counts at least 2 bytes per key, the smallest a string key can take.
  const uint32_t count = readCount(2);
  const uint8_t nameLength = readByte();
  require(nameLength);
  QuilletList list;
  list.boxName = utf8::fromLatin1(
      std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset_), nameLength));
  offset_ += nameLength;
  list.keys.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    list.keys.push_back(readKey());
  return list;
}

std::string unknownTypeIdMessage(int typeId) {
  return "Cannot read, unknown typeId: " + std::to_string(typeId) +
         ". Did you forget to register an adapter?\n"
         "\n"
         "If you recently migrated to the GenerateAdapters annotation, make sure to follow\n"
         "the migration guide:\n"
         "https://docs.vellicor.app/quillet/generated-adapters-migration\n"
         "\n"
         "If this type ID has never existed in your project, this is box corruption.\n"
         "There is no way to automatically recover from this. If you are using Quillet in\n"
         "multiple isolates, replace all Quillet calls in your project with calls to\n"
         "IsolatedQuillet to prevent this in the future. Examples of isolate usage include:\n"
         "- several windows of one application\n"
         "- a background work scheduler\n"
         "- background fetching\n"
         "- push-notification processing\n";
}

Value BinaryReader::readValue() {
  int typeId = readByte();
  // Id 21 escapes to a 16-bit id in the following word: 21 followed by 300 reads as id 300, which
  // nests and goes to the registry.
  if (typeId == 21)
    typeId = readWord();
  // Lists and maps of values, sets of values and adapter-typed values nest.
  const bool nests = typeId == 10 || typeId == 11 || typeId == 19 || typeId > 15;
  // The counter rises before the check, so on overflow it is lowered by hand, because Unnest is
  // not built yet.
  if (nests && ++depth_ > ranges::kMaxNestingDepth) {
    --depth_;
    throw QuilletError("Cannot read a value nested more than " +
                       std::to_string(ranges::kMaxNestingDepth) + " levels deep.");
  }
  // Lowers the depth on every exit from here on, including exceptions thrown by nested reads.
  struct Unnest {
    int& depth;
    bool active;
    ~Unnest() {
      if (active)
        --depth;
    }
  } unnest{depth_, nests};
  switch (typeId) {
    case 0:
      return Value();
    case 1:
      return Value(readInt());
    case 2:
      return Value(readDouble());
    case 3:
      return Value(readBool());
    case 4:
      // With an owner, the text is a view into the buffer that owner_ keeps alive; without one it
      // is copied.
      if (owner_)
        return Value(SharedText(owner_, readStringView()));
      return Value(readString());
    case 5:
      return Value::bytes(readByteList());
    case 6:
      return Value::intList(readIntList());
    case 7:
      return Value::doubleList(readDoubleList());
    case 8:
      return Value::boolList(readBoolList());
    case 9:
      return Value::stringList(readStringList());
    case 10:
      return Value::list(readList());
    case 11:
      return Value::map(readMap());
    case 12:
      return Value::quilletList(readQuilletList());
    case 13:
      return Value::intSet(OrderedSet<int64_t>(readIntList()));
    case 14:
      return Value::doubleSet(OrderedSet<double>(readDoubleList()));
    case 15:
      return Value::stringSet(OrderedSet<std::string>(readStringList()));
    case 19:
      return Value::set(OrderedSet<Value>(readList()));
    default:
      break;
  }
  // Every id without a case above, including 16 to 18 and 20, is looked up here; the adapter reads
  // through this reader, so its nested values count toward the depth.
  const ResolvedAdapter* resolved = registry_.lookupAdapter(typeId);
  if (!resolved)
    throw QuilletError(unknownTypeIdMessage(typeId));
  return resolved->adapter->read(*this);
}

}  // namespace quillet
