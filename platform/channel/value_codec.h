#pragma once

#include "platform/channel/decode_result.h"
#include "platform/channel/encodable_value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vellicor::channel {

// The value encoding of the standard codec; README.md gives the bytes. Type tags:
enum class ValueTag : std::uint8_t {
  null = 0,
  trueValue = 1,
  falseValue = 2,
  int32 = 3,
  int64 = 4,
  float64 = 6,
  text = 7,
  bytes = 8,
  list = 12,
  map = 13,
};

// Lists and maps nested deeper than this are refused by the reader.
inline constexpr int kMaxNestingDepth = 64;

// Appends the encoding of `value` to `out`. A double's padding aligns it to a multiple of 8
// counted from the start of `out`, so a message is written into one buffer from its start.
// Throws std::length_error when a text, byte string, list or map has more than 2^32 - 1
// elements (the size field's limit); `out` may then hold a partial value.
void writeValue(std::vector<std::uint8_t>& out, const EncodableValue& value);

// Writes the size field: < 254 in one byte; 254 + uint16; 255 + uint32 (little-endian).
void writeSize(std::vector<std::uint8_t>& out, std::size_t size);

// Reads values from a byte range that starts at the message's first byte (alignment is
// counted from there). Every size is checked against the bytes that remain, so malformed
// input gives an error, never a read past the end; memory grows with the bytes actually
// decoded, whatever counts the input claims. Not thread-safe; the bytes must outlive it.
class ValueReader {
 public:
  explicit ValueReader(std::span<const std::uint8_t> bytes)
      : bytes_(bytes), reserveBudget_(bytes.size()) {}

  DecodeResult<EncodableValue> readValue();
  // One raw byte (the envelope's status byte); none at the end.
  std::optional<std::uint8_t> readByte();

  std::size_t offset() const { return offset_; }
  bool atEnd() const { return offset_ == bytes_.size(); }
  std::size_t remaining() const { return bytes_.size() - offset_; }

 private:
  DecodeResult<EncodableValue> readValueAt(int depth);
  std::optional<std::size_t> readSize(std::string& error);
  bool take(std::size_t count, const std::uint8_t*& data);

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
  // List elements that may still be reserved ahead of decoding them, for the whole message.
  std::size_t reserveBudget_;
};

// One value as a whole message, and back; trailing bytes are an error.
std::vector<std::uint8_t> encodeValue(const EncodableValue& value);
DecodeResult<EncodableValue> decodeValue(std::span<const std::uint8_t> bytes);

}  // namespace vellicor::channel
