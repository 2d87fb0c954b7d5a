#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "store/value.h"

namespace quillet {

class AesCipher;
class BinaryReader;
class InPlaceDecryption;
class BinaryWriter;
class TypeRegistry;

// One stored entry. A deletion frame carries only its key.
//
// Layout (little-endian): u32 L (whole frame, this field and the checksum included), the key
// (key encoding), the value (its encoding; with a cipher IV || ciphertext; absent in a
// deletion frame), u32 CRC-32 of bytes 0..L-5 seeded with the cipher's keyCrc (0 without).
struct Frame {
  Key key;
  Value value;
  bool deleted = false;
  bool lazy = false;
  std::optional<uint32_t> length;
  int64_t offset = -1;

  static Frame put(Key key, Value value);
  static Frame deletion(Key key);

  // Keys, values, lengths and the deleted flag; lazy and offset are not compared.
  bool operator==(const Frame& other) const;
  std::string toString() const;
};

using FramePtr = std::shared_ptr<Frame>;

// Appends the frame to the writer and returns its length L (also stored in frame.length).
uint32_t writeFrame(BinaryWriter& writer, Frame& frame, const AesCipher* cipher);

// Why the bytes at a position are not a whole, intact frame.
enum class FrameDefect {
  none,
  truncatedHeader,  // fewer than 4 bytes left
  badLength,        // L below 8
  truncatedBody,    // L larger than the bytes left
  checksum,         // CRC mismatch: damage, or another key
};

struct FrameReadResult {
  std::optional<Frame> frame;
  FrameDefect defect = FrameDefect::none;
};

// Reads the frame at the reader's position. Bytes that are not a whole, intact frame give a
// defect and leave the reader where it was; errors inside a frame that passed its checksum
// (unsupported key type, unknown type id, value shorter than its encoding, bad padding,
// malformed UTF-8, an adapter's error) are thrown. A plain value's strings share the reader's
// bytes when the reader has their owner (BinaryReader); an encrypted value is decrypted in place
// by inPlace when given (its strings share the buffer then), else into a scratch buffer that it
// copies from.
FrameReadResult readFrame(BinaryReader& reader, const AesCipher* cipher, int64_t fileOffset,
                          InPlaceDecryption* inPlace = nullptr);

struct FramesParseResult {
  // -1 when every byte was consumed by whole, intact frames; else the first bad frame's offset.
  int64_t badOffset = -1;
  FrameDefect defect = FrameDefect::none;
  size_t framesRead = 0;
};

// Parses a whole box file (or the part of one that starts at file offset base), handing each
// frame to sink in file order. Errors of readFrame propagate; frames already handed over stay
// with the sink.
FramesParseResult framesFromBytes(std::span<const uint8_t> bytes, const TypeRegistry& registry,
                                  const AesCipher* cipher, const std::function<void(Frame&&)>& sink,
                                  int64_t base = 0);

}  // namespace quillet
