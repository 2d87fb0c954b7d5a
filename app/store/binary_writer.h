#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "store/value.h"

namespace quillet {

class TypeRegistry;

// Encodes keys and values into a growable little-endian buffer. A writer belongs to one task;
// after a failed write its bytes are undefined and it must be discarded.
//
// Limits the format cannot express are rejected with QuilletError rather than truncated:
// counts and byte lengths above 4,294,967,295, keys outside the key encoding, QuilletList box
// names longer than 255 characters or with characters above U+00FF. Strings with ill-formed
// UTF-8 are written with U+FFFD in place of the bad bytes, so every written string reads back.
// Values the reader would reject are refused (stored_ranges.h): integers that round to 2^63,
// values nested more than ranges::kMaxNestingDepth deep.
class BinaryWriter {
 public:
  static constexpr size_t kInitialSize = 4096;

  explicit BinaryWriter(const TypeRegistry& registry, size_t initialSize = kInitialSize);
  virtual ~BinaryWriter() = default;
  BinaryWriter(const BinaryWriter&) = delete;
  BinaryWriter& operator=(const BinaryWriter&) = delete;

  void writeByte(int64_t value);
  void writeWord(int64_t value);
  void writeUint32(int64_t value);
  // The nearest binary64; prints the precision warning for values of 2^53 and more.
  void writeInt(int64_t value);
  void writeDouble(double value);
  void writeBool(bool value);
  void writeString(std::string_view value, bool writeByteCount = true);
  void writeByteList(std::span<const uint8_t> bytes);
  void writeIntList(const std::vector<int64_t>& list);
  void writeDoubleList(const std::vector<double>& list);
  void writeBoolList(const std::vector<bool>& list);
  void writeStringList(const std::vector<std::string>& list);
  void writeList(const std::vector<Value>& list);
  void writeMap(const ValueMap& map);
  void writeQuilletList(const QuilletList& list);
  void writeKey(const Key& key);
  virtual void writeValue(const Value& value);

  // Bytes 0 to offset of the buffer; valid until the next write.
  std::span<const uint8_t> toBytes() const { return {buffer_.get(), offset_}; }
  size_t offset() const { return offset_; }
  size_t bufferSize() const { return size_; }
  const TypeRegistry& registry() const { return registry_; }

  // Makes room for n bytes and returns where they go; advance() then moves past what was
  // actually written there.
  uint8_t* reserve(size_t n);
  void advance(size_t n);
  // Overwrites 4 bytes at a position already written.
  void patchUint32(size_t position, uint32_t value);

 protected:
  // Writes the stored type id (one byte, or 21 and a u16) of an adapter-typed value.
  void writeTypeId(int storedId);
  // Throws the unknown-type error for a value with no adapter.
  [[noreturn]] static void throwUnknownType(const Value& value);

  // One level of nesting for the scope; throws past ranges::kMaxNestingDepth.
  class NestingGuard {
   public:
    explicit NestingGuard(int& depth);
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    int& depth_;
  };
  int depth_ = 0;

 private:
  void writeCount(size_t count);
  void writeRaw(const void* data, size_t n);
  void writeUtf8(std::string_view value, bool writeByteCount);

  const TypeRegistry& registry_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t size_;
  size_t offset_ = 0;
};

// Writes adapter-typed values with their payload size (and an enumeration flag for user
// types) in front, so a viewer can skip payloads it cannot decode.
class InspectorWriter : public BinaryWriter {
 public:
  using BinaryWriter::BinaryWriter;
  void writeValue(const Value& value) override;
};

}  // namespace quillet
