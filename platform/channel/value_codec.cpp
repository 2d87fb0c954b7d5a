/*
 * Encodes EncodableValue trees into a tagged byte format and decodes them back. writeValue appends
 * a tag per value, then either fixed-width little-endian integers, 8-byte-aligned doubles, or a
 * variable-width size followed by raw bytes or nested elements. ValueReader walks a span with a
 * single offset, and every read goes through take(), so short input fails instead of reading past
 * the end. readValueAt recurses into lists and maps under a depth limit, checks each claimed count
 * against the bytes left, and caps list reservations with a budget held by the reader. decodeValue
 * runs one reader and refuses leftover bytes.
 */
#include "platform/channel/value_codec.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

namespace vellicor::channel {
namespace {

// Writes the low `bytes` bytes of value, least significant first: 0x01020304 with 4 gives 04 03 02
// 01.
void writeLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

// Callers must first have taken `bytes` bytes at data through take().
std::uint64_t readLittleEndian(const std::uint8_t* data, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    value |= static_cast<std::uint64_t>(data[i]) << (8 * i);
  }
  return value;
}

void writeTag(std::vector<std::uint8_t>& out, ValueTag tag) {
  out.push_back(static_cast<std::uint8_t>(tag));
}

// Counts from the start of out, which matches the reader counting from the start of its span; a
// buffer of length 1 gets seven zeros for alignment 8.
void writeAlignment(std::vector<std::uint8_t>& out, std::size_t alignment) {
  while (out.size() % alignment != 0) {
    out.push_back(0);
  }
}

// Every error message ends with this, naming the offset where the failing item starts.
std::string at(std::size_t offset) {
  return " at offset " + std::to_string(offset);
}

}  // namespace

// Sizes below 254 take one byte, up to 65535 take marker 254 plus two bytes, and up to 2^32 - 1
// take marker 255 plus four bytes; for example, 300 becomes fe 2c 01.
void writeSize(std::vector<std::uint8_t>& out, std::size_t size) {
  if (size < 254) {
    out.push_back(static_cast<std::uint8_t>(size));
  } else if (size <= 0xffff) {
    out.push_back(254);
    writeLittleEndian(out, size, 2);
  } else if (size <= 0xffffffffu) {
    out.push_back(255);
    writeLittleEndian(out, size, 4);
  } else {
    // No field can hold a larger count, so encoding throws instead of writing a cut-down one.
    throw std::length_error("value has more than 2^32 - 1 elements");
  }
}

// Lists and maps recurse into the same buffer, so each double's alignment is measured from the
// start of the whole message.
void writeValue(std::vector<std::uint8_t>& out, const EncodableValue& value) {
  switch (value.kind()) {
    case EncodableValue::Kind::null:
      writeTag(out, ValueTag::null);
      return;
    case EncodableValue::Kind::boolean:
      writeTag(out, *value.getIf<bool>() ? ValueTag::trueValue : ValueTag::falseValue);
      return;
    case EncodableValue::Kind::int32:
      writeTag(out, ValueTag::int32);
      // Cast to unsigned so the shifts work on the two's-complement bits: -2 is written fe ff ff
      // ff.
      writeLittleEndian(out, static_cast<std::uint32_t>(*value.getIf<std::int32_t>()), 4);
      return;
    case EncodableValue::Kind::int64:
      writeTag(out, ValueTag::int64);
      writeLittleEndian(out, static_cast<std::uint64_t>(*value.getIf<std::int64_t>()), 8);
      return;
    case EncodableValue::Kind::float64:
      writeTag(out, ValueTag::float64);
      // Padding goes between the tag and the bits: with the tag at offset 0, seven zeros put the
      // double at offset 8.
      writeAlignment(out, 8);
      writeLittleEndian(out, std::bit_cast<std::uint64_t>(*value.getIf<double>()), 8);
      return;
    case EncodableValue::Kind::text: {
      const auto& text = *value.getIf<std::string>();
      writeTag(out, ValueTag::text);
      writeSize(out, text.size());
      out.insert(out.end(), text.begin(), text.end());
      return;
    }
    case EncodableValue::Kind::bytes: {
      const auto& bytes = *value.getIf<EncodableBytes>();
      writeTag(out, ValueTag::bytes);
      writeSize(out, bytes.size());
      out.insert(out.end(), bytes.begin(), bytes.end());
      return;
    }
    case EncodableValue::Kind::list: {
      const auto& list = *value.getIf<EncodableList>();
      writeTag(out, ValueTag::list);
      writeSize(out, list.size());
      for (const auto& item : list) {
        writeValue(out, item);
      }
      return;
    }
    case EncodableValue::Kind::map: {
      const auto& map = *value.getIf<EncodableMap>();
      writeTag(out, ValueTag::map);
      writeSize(out, map.size());
      // Entries follow the map's own iteration order, which is the key order seen in the golden
      // tests.
      for (const auto& [key, item] : map) {
        writeValue(out, key);
        writeValue(out, item);
      }
      return;
    }
  }
}

// Gives a pointer to the next count bytes and advances. When fewer remain it returns false and
// leaves offset_ and data untouched, so every bounds check passes through here.
bool ValueReader::take(std::size_t count, const std::uint8_t*& data) {
  if (count > remaining()) {
    return false;
  }
  data = bytes_.data() + offset_;
  offset_ += count;
  return true;
}

std::optional<std::uint8_t> ValueReader::readByte() {
  const std::uint8_t* data = nullptr;
  if (!take(1, data)) {
    return std::nullopt;
  }
  return *data;
}

// On failure, writes its message into error, naming the offset of the size's first byte; for
// example, 07 fe 01 fails at offset 1.
std::optional<std::size_t> ValueReader::readSize(std::string& error) {
  const std::size_t start = offset_;
  const auto first = readByte();
  if (!first) {
    error = "truncated size" + at(start);
    return std::nullopt;
  }
  if (*first < 254) {
    return *first;
  }
  const int width = *first == 254 ? 2 : 4;
  const std::uint8_t* data = nullptr;
  if (!take(static_cast<std::size_t>(width), data)) {
    error = "truncated size" + at(start);
    return std::nullopt;
  }
  // At most 0xffffffff; callers still compare it with the bytes left before using it.
  return static_cast<std::size_t>(readLittleEndian(data, width));
}

DecodeResult<EncodableValue> ValueReader::readValue() {
  return readValueAt(0);
}

// depth counts the enclosing lists and maps, 0 at the top; start is kept so errors name the tag's
// offset rather than where reading stopped.
DecodeResult<EncodableValue> ValueReader::readValueAt(int depth) {
  using Result = DecodeResult<EncodableValue>;
  const std::size_t start = offset_;
  const auto tagByte = readByte();
  if (!tagByte) {
    return Result::failure("truncated value" + at(start));
  }
  const std::uint8_t* data = nullptr;
  std::string error;
  switch (static_cast<ValueTag>(*tagByte)) {
    case ValueTag::null:
      return Result::ok(EncodableValue());
    case ValueTag::trueValue:
      return Result::ok(EncodableValue(true));
    case ValueTag::falseValue:
      return Result::ok(EncodableValue(false));
    case ValueTag::int32:
      if (!take(4, data)) {
        return Result::failure("truncated int32" + at(start));
      }
      // Going through uint32 makes the top bit the sign, so ff ff ff ff reads as -1.
      return Result::ok(EncodableValue(
          static_cast<std::int32_t>(static_cast<std::uint32_t>(readLittleEndian(data, 4)))));
    case ValueTag::int64:
      if (!take(8, data)) {
        return Result::failure("truncated int64" + at(start));
      }
      return Result::ok(EncodableValue(static_cast<std::int64_t>(readLittleEndian(data, 8))));
    case ValueTag::float64: {
      // Measured from the span's start, as the writer measured from its buffer's start: with the
      // tag at 3, offset_ is 4 and four padding bytes precede the bits at 8.
      const std::size_t padding = (8 - offset_ % 8) % 8;
      if (!take(padding + 8, data)) {
        return Result::failure("truncated double" + at(start));
      }
      return Result::ok(EncodableValue(std::bit_cast<double>(readLittleEndian(data + padding, 8))));
    }
    case ValueTag::text:
    case ValueTag::bytes: {
      const auto size = readSize(error);
      if (!size) {
        return Result::failure(error);
      }
      // The size is only accepted if that many bytes remain, so 07 05 61 62, claiming 5 with 2
      // left, is refused before anything is copied.
      if (!take(*size, data)) {
        return Result::failure("size " + std::to_string(*size) + " exceeds the remaining " +
                               std::to_string(remaining()) + " bytes" + at(start));
      }
      if (static_cast<ValueTag>(*tagByte) == ValueTag::text) {
        return Result::ok(EncodableValue(std::string(reinterpret_cast<const char*>(data), *size)));
      }
      return Result::ok(EncodableValue(EncodableBytes(data, data + *size)));
    }
    case ValueTag::list:
    case ValueTag::map: {
      const bool isMap = static_cast<ValueTag>(*tagByte) == ValueTag::map;
      // Checked before the count is read, so the 65th nested container fails at its own tag.
      if (depth >= kMaxNestingDepth) {
        return Result::failure("nesting deeper than " + std::to_string(kMaxNestingDepth) +
                               at(start));
      }
      const auto size = readSize(error);
      if (!size) {
        return Result::failure(error);
      }
      // Every element takes at least one byte (two for a map entry): a count that the
      // remaining bytes cannot hold is refused before anything is allocated.
      const std::size_t minimum = isMap ? 2 : 1;
      // Dividing instead of multiplying keeps size * minimum from overflowing. For 0d 02 00 00 00,
      // three bytes remain after the count, room for only one entry, so 2 is refused.
      if (*size > remaining() / minimum) {
        return Result::failure("count " + std::to_string(*size) + " exceeds the remaining " +
                               std::to_string(remaining()) + " bytes" + at(start));
      }
      if (!isMap) {
        EncodableList list;
        // The count is the sender's claim: room is reserved only from what is left of the
        // message's budget, so nested lists that each claim the rest of the bytes cannot
        // reserve more in total than one element per byte of the message.
        const std::size_t reserved = std::min(*size, reserveBudget_);
        // reserved never exceeds the budget, so it cannot wrap below zero; nothing is given back
        // when a list ends, so later lists reserve only what earlier ones left.
        reserveBudget_ -= reserved;
        list.reserve(reserved);
        // The full claimed count is still read; push_back grows the list past what the budget
        // allowed.
        for (std::size_t i = 0; i < *size; ++i) {
          auto item = readValueAt(depth + 1);
          if (!item) {
            return item;
          }
          list.push_back(std::move(item).value());
        }
        return Result::ok(EncodableValue(std::move(list)));
      }
      EncodableMap map;
      for (std::size_t i = 0; i < *size; ++i) {
        // Lets a duplicate be reported where its key starts, such as offset 6 for the second "a"
        // in 0d 02 07 01 61 01 07 01 61 02.
        const std::size_t keyOffset = offset_;
        auto key = readValueAt(depth + 1);
        if (!key) {
          return key;
        }
        auto item = readValueAt(depth + 1);
        if (!item) {
          return item;
        }
        // Both key and value are decoded before emplace refuses an equal key, so a duplicate is
        // found only after its value decodes.
        if (!map.emplace(std::move(key).value(), std::move(item).value()).second) {
          return Result::failure("duplicate map key" + at(keyOffset));
        }
      }
      return Result::ok(EncodableValue(std::move(map)));
    }
  }
  // Reached for any tag byte that matches none of the cases above.
  return Result::failure("unknown type tag " + std::to_string(*tagByte) + at(start));
}

std::vector<std::uint8_t> encodeValue(const EncodableValue& value) {
  std::vector<std::uint8_t> out;
  writeValue(out, value);
  return out;
}

// Reads from offset 0; a value that decodes but leaves bytes behind is refused, so 01 02 gives 1
// trailing bytes at offset 1.
DecodeResult<EncodableValue> decodeValue(std::span<const std::uint8_t> bytes) {
  ValueReader reader(bytes);
  auto value = reader.readValue();
  // A failed read is returned as it is; the trailing check applies only after success.
  if (value && !reader.atEnd()) {
    return DecodeResult<EncodableValue>::failure(std::to_string(reader.remaining()) +
                                                 " trailing bytes" + at(reader.offset()));
  }
  return value;
}

}  // namespace vellicor::channel
