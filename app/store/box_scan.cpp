#include "store/box_scan.h"

#include <cstring>

#include "store/aes_cipher.h"
#include "store/binary_reader.h"
#include "store/crc32.h"
#include "store/quillet_error.h"

namespace quillet {
namespace {

// The smallest frame: a deletion of the empty string key (length, key type, key length, CRC).
constexpr uint32_t kSmallestFrame = 10;
// Bytes checksummed while looking for the frame after a damaged one, beyond the file's size.
constexpr uint64_t kResyncBudget = uint64_t{64} << 20;

uint32_t u32At(std::span<const uint8_t> bytes, uint64_t offset) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// The frame length at offset when the bytes there could start a frame: a length that fits,
// a known key type and room for the key. 0 otherwise.
uint32_t plausibleLength(std::span<const uint8_t> bytes, uint64_t offset) {
  const uint64_t left = bytes.size() - offset;
  if (left < kSmallestFrame)
    return 0;
  const uint32_t length = u32At(bytes, offset);
  if (length < kSmallestFrame || length > left)
    return 0;
  const uint8_t keyType = bytes[offset + 4];
  if (keyType == 0)
    return length >= 4 + 5 + 4 ? length : 0;
  if (keyType == 1)
    return length >= 4u + 2u + bytes[offset + 5] + 4u ? length : 0;
  return 0;
}

bool checksumMatches(std::span<const uint8_t> bytes, uint64_t offset, uint32_t length,
                     uint32_t seed) {
  return crc32(bytes.subspan(offset, length - 4), seed) == u32At(bytes, offset + length - 4);
}

class Scanner {
 public:
  Scanner(std::span<const uint8_t> bytes, const TypeRegistry& registry, const AesCipher* cipher,
          const ScanSharing& sharing)
      : bytes_(bytes),
        registry_(registry),
        cipher_(cipher),
        sharing_(sharing),
        seed_(cipher ? cipher->keyCrc() : 0),
        budget_(kResyncBudget + bytes.size()) {}

  BoxScan run(const std::function<void(Frame&&)>& sink,
              const std::function<void(const UnreadableFrame&)>& unreadableSink) {
    BoxScan scan;
    if (bytes_.empty())
      return scan;
    if (!frameVerifiesAt(bytes_, 0, seed_) && writtenUnderAnotherKey()) {
      scan.noFrameVerifies = true;
      return scan;
    }
    BinaryReader reader(bytes_, registry_, sharing_.fileBytes);
    bool wholeFrameFailed = false;
    uint64_t pos = 0;
    while (pos < bytes_.size()) {
      reader.seek(pos);
      FrameReadResult read;
      try {
        read = readFrame(reader, cipher_, static_cast<int64_t>(pos), sharing_.inPlace);
      } catch (const QuilletError& e) {
        // The checksum held: the frame is whole but its content cannot be decoded.
        const uint32_t length = u32At(bytes_, pos);
        scan.unreadable.push_back(
            {keyOf(pos, length), static_cast<int64_t>(pos), length, e.toString()});
        if (unreadableSink)
          unreadableSink(scan.unreadable.back());
        reader.resetLimit();
        pos += length;
        continue;
      }
      if (read.frame) {
        const uint32_t length = *read.frame->length;
        ++scan.framesRead;
        sink(std::move(*read.frame));
        pos += length;
        continue;
      }
      if (read.defect == FrameDefect::checksum)
        wholeFrameFailed = true;
      const std::optional<uint64_t> next = nextIntactFrame(pos, read.defect);
      if (!next) {
        scan.tail = pos;
        break;
      }
      scan.damaged.push_back({pos, *next - pos});
      pos = *next;
    }
    if (scan.framesRead == 0 && scan.unreadable.empty() && wholeFrameFailed) {
      BoxScan none;
      none.noFrameVerifies = true;
      return none;
    }
    return scan;
  }

 private:
  // Follows the frame lengths from offset 0 without trusting any checksum. When they lead,
  // frame by well-formed frame, to the end of the file (or into a torn last frame) and not one
  // of those frames verifies, every frame was written under another key: a damaged file
  // fails one frame, not all. Undecided (false) when the lengths themselves are damaged.
  bool writtenUnderAnotherKey() {
    uint64_t pos = 0;
    size_t whole = 0;
    while (pos < bytes_.size()) {
      const uint64_t left = bytes_.size() - pos;
      if (left >= 4 && u32At(bytes_, pos) > left && u32At(bytes_, pos) >= kSmallestFrame) {
        // A torn last frame, or a damaged length that led here: trust it only after a run of
        // whole frames.
        return whole >= 2;
      }
      const uint32_t length = plausibleLength(bytes_, pos);
      if (length == 0)
        return false;
      if (checksumMatches(bytes_, pos, length, seed_))
        return false;
      ++whole;
      pos += length;
    }
    return whole > 0;
  }

  // The offset of the next intact frame after the bad one at pos, or none.
  std::optional<uint64_t> nextIntactFrame(uint64_t pos, FrameDefect defect) {
    if (defect == FrameDefect::checksum) {
      // Most damage hits a frame's content, not its length: try where the length points.
      const uint64_t after = pos + u32At(bytes_, pos);
      if (after < bytes_.size() && verifies(after))
        return after;
    }
    for (uint64_t q = pos + 1; q + kSmallestFrame <= bytes_.size(); ++q) {
      const uint32_t length = plausibleLength(bytes_, q);
      if (length == 0)
        continue;
      if (budget_ < length)
        return std::nullopt;
      budget_ -= length;
      if (checksumMatches(bytes_, q, length, seed_))
        return q;
    }
    return std::nullopt;
  }

  bool verifies(uint64_t offset) {
    const uint32_t length = plausibleLength(bytes_, offset);
    if (length == 0 || budget_ < length)
      return false;
    budget_ -= length;
    return checksumMatches(bytes_, offset, length, seed_);
  }

  std::optional<Key> keyOf(uint64_t pos, uint32_t length) const {
    if (length < 8)
      return std::nullopt;
    try {
      BinaryReader reader(bytes_.subspan(pos + 4, length - 8), registry_);
      return reader.readKey();
    } catch (const QuilletError&) {
      return std::nullopt;
    }
  }

  std::span<const uint8_t> bytes_;
  const TypeRegistry& registry_;
  const AesCipher* cipher_;
  const ScanSharing& sharing_;
  uint32_t seed_;
  uint64_t budget_;
};

}  // namespace

bool frameVerifiesAt(std::span<const uint8_t> bytes, uint64_t offset, uint32_t seed) {
  if (offset >= bytes.size())
    return false;
  const uint32_t length = plausibleLength(bytes, offset);
  return length != 0 && checksumMatches(bytes, offset, length, seed);
}

BoxScan scanBoxFile(std::span<const uint8_t> bytes, const TypeRegistry& registry,
                    const AesCipher* cipher, const std::function<void(Frame&&)>& sink,
                    const std::function<void(const UnreadableFrame&)>& unreadableSink,
                    const ScanSharing& sharing) {
  return Scanner(bytes, registry, cipher, sharing).run(sink, unreadableSink);
}

}  // namespace quillet
