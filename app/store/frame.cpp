/*
 * Builds, writes and parses box frames. writeFrame appends a zero length placeholder, the key and
 * the value (with a cipher, room for the IV and then the plain value, which is encrypted where it
 * stands), patches in the length, and appends a CRC seeded with the cipher's keyCrc. readFrame
 * checks the length and the CRC before it decodes anything, so bad bytes give a defect instead of
 * a throw. framesFromBytes calls readFrame over a buffer until the end or the first defect.
 */
#include "store/frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/aes_cipher.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/crc32.h"
#include "store/in_place_decryption.h"
#include "store/quillet_error.h"

namespace quillet {

Frame Frame::put(Key key, Value value) {
  Frame f;
  f.key = std::move(key);
  f.value = std::move(value);
  return f;
}

Frame Frame::deletion(Key key) {
  Frame f;
  f.key = std::move(key);
  f.deleted = true;
  return f;
}

// lazy and offset are left out of the comparison.
bool Frame::operator==(const Frame& other) const {
  return key == other.key && value == other.value && length == other.length &&
         deleted == other.deleted;
}

std::string Frame::toString() const {
  // An unset length prints as "null". A deletion prints neither value nor offset.
  const std::string len = length ? std::to_string(*length) : "null";
  if (deleted)
    return "Frame.deleted(key: " + key.toString() + ", length: " + len + ")";
  return "Frame(key: " + key.toString() + ", value: " + value.toString() + ", length: " + len +
         ", offset: " + std::to_string(offset) + ")";
}

uint32_t writeFrame(BinaryWriter& writer, Frame& frame, const AesCipher* cipher) {
  const size_t start = writer.offset();
  // This is a placeholder, patched once the whole frame's length is known.
  writer.writeUint32(0);
  writer.writeKey(frame.key);
  if (!frame.deleted) {
    if (!cipher) {
      writer.writeValue(frame.value);
    } else {
      // The plain value goes where its ciphertext will stand, after room for the IV, and is
      // encrypted there.
      const size_t at = writer.offset();
      writer.reserve(16);
      writer.advance(16);
      writer.writeValue(frame.value);
      // The size of the value's encoding, counted after the 16 IV bytes.
      const size_t plainSize = writer.offset() - at - 16;
      // The extra room the ciphertext needs beyond the IV and the plain bytes.
      const size_t padding = AesCipher::encryptedSize(plainSize) - 16 - plainSize;
      uint8_t* out = writer.reserve(padding) - plainSize - 16;
      // encryptInPlace returns the size of IV plus ciphertext. The writer has already advanced
      // past the IV and the plain bytes, so only the remainder is added.
      writer.advance(cipher->encryptInPlace(out, plainSize) - 16 - plainSize);
    }
  }
  // The + 4 counts the checksum that is not yet written. With a 5-byte key and a 10-byte value, 19
  // bytes are written so far and L = 23.
  const size_t length = writer.offset() - start + 4;
  if (length > 0xFFFFFFFFULL) {
    throw QuilletError("Frame of " + std::to_string(length) +
                       " bytes exceeds the largest frame of 4294967295 bytes.");
  }
  writer.patchUint32(start, static_cast<uint32_t>(length));
  // The CRC is seeded with keyCrc, so a frame written under another key fails this check and is
  // read back as a checksum defect.
  const uint32_t crc = crc32(writer.toBytes().subspan(start), cipher ? cipher->keyCrc() : 0);
  writer.writeUint32(crc);
  frame.length = static_cast<uint32_t>(length);
  return static_cast<uint32_t>(length);
}

FrameReadResult readFrame(BinaryReader& reader, const AesCipher* cipher, int64_t fileOffset,
                          InPlaceDecryption* inPlace) {
  const size_t start = reader.offset();
  if (reader.availableBytes() < 4)
    return {std::nullopt, FrameDefect::truncatedHeader};
  const uint32_t length = reader.readUint32();
  // Eight bytes is the length field plus the checksum, the least any frame can hold.
  if (length < 8) {
    reader.seek(start);
    return {std::nullopt, FrameDefect::badLength};
  }
  // L includes the 4 length bytes already read, so L - 4 must remain.
  if (reader.availableBytes() < length - 4) {
    reader.seek(start);
    return {std::nullopt, FrameDefect::truncatedBody};
  }
  const auto bytes = reader.bytes();
  // The checksum first, front to back, then the stored one behind the bytes it just read.
  const uint32_t crc = crc32(bytes.subspan(start, length - 4), cipher ? cipher->keyCrc() : 0);
  uint32_t stored;
  std::memcpy(&stored, bytes.data() + start + length - 4, 4);
  if (crc != stored) {
    reader.seek(start);
    return {std::nullopt, FrameDefect::checksum};
  }
  // The limit hides the checksum: with L = 23 the reader sees only the 15 bytes of key and value.
  reader.limitAvailableBytes(length - 8);
  Frame frame;
  frame.key = reader.readKey();
  // Nothing after the key means a deletion frame.
  if (reader.availableBytes() == 0) {
    frame.deleted = true;
  } else if (cipher) {
    const auto region = bytes.subspan(reader.offset(), reader.availableBytes());
    frame.value = inPlace ? inPlace->read(region, *cipher, reader.registry())
                          : decryptAndRead(region, *cipher, reader.registry());
  } else {
    frame.value = reader.readValue();
  }
  frame.length = length;
  frame.offset = fileOffset;
  reader.skipRest();
  reader.resetLimit();
  // Moves to start + L, past the checksum, whatever the value's decoding consumed.
  reader.seek(start + length);
  return {std::move(frame), FrameDefect::none};
}

FramesParseResult framesFromBytes(std::span<const uint8_t> bytes, const TypeRegistry& registry,
                                  const AesCipher* cipher, const std::function<void(Frame&&)>& sink,
                                  int64_t base) {
  BinaryReader reader(bytes, registry);
  FramesParseResult result;
  while (reader.offset() < bytes.size()) {
    const size_t position = reader.offset();
    FrameReadResult read = readFrame(reader, cipher, base + static_cast<int64_t>(position));
    if (!read.frame) {
      // Parsing stops at the first defect, and frames already handed to sink stay there. With base
      // 4096 and a bad frame at position 100, badOffset is 4196.
      result.badOffset = base + static_cast<int64_t>(position);
      result.defect = read.defect;
      return result;
    }
    ++result.framesRead;
    sink(std::move(*read.frame));
  }
  return result;
}

}  // namespace quillet
