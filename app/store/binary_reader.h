#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "store/value.h"

namespace quillet {

class TypeRegistry;

// Decodes keys and values from bytes it does not own. Reads never pass `limit`, a movable end
// that keeps a frame's key and value out of its checksum. Every read checks what is left
// first and throws RangeError "Not enough bytes available."; stated counts are checked against
// the bytes left before memory is reserved for them. Values nested more than
// ranges::kMaxNestingDepth deep throw QuilletError. A reader that has thrown is discarded.
//
// A reader given the owner of its bytes (the buffer of a box file read at opening, or of its
// decrypted values) reads string values (type code 4, also inside lists, maps and adapter
// records that read values) as slices of those bytes that keep the owner alive (SharedText),
// without copying them; other readers copy. Strings that readString returns are always copies.
class BinaryReader {
 public:
  BinaryReader(std::span<const uint8_t> bytes, const TypeRegistry& registry);
  // Over bytes that owner keeps alive, which the string values read may share.
  BinaryReader(std::span<const uint8_t> bytes, const TypeRegistry& registry,
               std::shared_ptr<const void> owner);

  size_t availableBytes() const { return limit_ - offset_; }
  size_t offset() const { return offset_; }
  std::span<const uint8_t> bytes() const { return bytes_; }
  const TypeRegistry& registry() const { return registry_; }
  // What keeps the bytes alive, or none.
  const std::shared_ptr<const void>& owner() const { return owner_; }

  uint8_t peekByte() const;
  uint8_t readByte();
  uint16_t readWord();
  uint32_t readUint32();
  // A binary64 truncated toward zero; NaN, infinities and values outside the 64-bit range
  // throw RangeError (ranges::integerFromStored).
  int64_t readInt();
  double readDouble();
  bool readBool();
  // Strict UTF-8 (FormatError on malformed bytes); without byteCount a u32 count comes first.
  std::string readString(std::optional<size_t> byteCount = std::nullopt);
  // The same as a view of the reader's bytes, valid as long as they are.
  std::string_view readStringView(std::optional<size_t> byteCount = std::nullopt);
  Bytes readByteList();
  std::vector<int64_t> readIntList();
  std::vector<double> readDoubleList();
  std::vector<bool> readBoolList();
  std::vector<std::string> readStringList();
  std::vector<Value> readList();
  ValueMap readMap();
  QuilletList readQuilletList();
  Key readKey();
  Value readValue();

  void limitAvailableBytes(size_t n);
  void resetLimit() { limit_ = bytes_.size(); }
  void skipRest() { offset_ = limit_; }
  // Moves to an absolute position inside the current window.
  void seek(size_t position);

 private:
  void require(size_t n) const;
  // A count whose elements need at least minBytes each; throws when they cannot fit.
  uint32_t readCount(size_t minBytes);

  std::span<const uint8_t> bytes_;
  const TypeRegistry& registry_;
  std::shared_ptr<const void> owner_;
  size_t limit_;
  size_t offset_ = 0;
  int depth_ = 0;  // nesting of readValue; at most ranges::kMaxNestingDepth
};

// The message of the unknown-type-id error (lines joined by line feeds, ending with one).
std::string unknownTypeIdMessage(int typeId);

}  // namespace quillet
