#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/frame.h"

namespace quillet {

class AesCipher;
class InPlaceDecryption;
class TypeRegistry;

// A frame that passes its checksum but whose key or value cannot be decoded (an unknown type
// id, a value out of range or nested too deep, bad padding, malformed UTF-8): it is kept on
// disk and skipped in memory.
struct UnreadableFrame {
  std::optional<Key> key;  // none when the key itself cannot be decoded
  int64_t offset = 0;
  uint32_t length = 0;
  std::string error;
};

// Bytes of the file that are not intact frames.
struct ByteRange {
  uint64_t offset = 0;
  uint64_t size = 0;
};

struct BoxScan {
  size_t framesRead = 0;
  std::vector<UnreadableFrame> unreadable;
  // Damaged regions followed by intact frames: skipped, the frames after them are kept.
  std::vector<ByteRange> damaged;
  // Where a torn or damaged tail begins (no intact frame follows it); the file ends there.
  std::optional<uint64_t> tail;
  // Not a single frame of the file passes its checksum, although at least one is whole: the
  // file was written under another key, or with a key and read without one (or the reverse).
  bool noFrameVerifies = false;

  bool intact() const { return damaged.empty() && !tail && !noFrameVerifies; }
};

// What the values of the frames read may share instead of copying their bytes (readFrame).
struct ScanSharing {
  // Keeps the scanned bytes alive: plain string values share them. None: values copy.
  std::shared_ptr<const void> fileBytes;
  // Decrypts an encrypted box's values in the scanned bytes. None: values copy.
  InPlaceDecryption* inPlace = nullptr;
};

// Reads a whole box file, handing every readable frame to sink in file order. Unlike
// framesFromBytes it does not stop at the first bad frame: after a frame that fails its
// checksum it looks for the next intact frame (first where the bad frame's length points, then
// byte by byte, within a budget of checksummed bytes) and goes on from there. When no frame of
// the file verifies, nothing is handed to sink and noFrameVerifies is set.
// Unreadable frames go to unreadableSink, in file order with the frames.
BoxScan scanBoxFile(std::span<const uint8_t> bytes, const TypeRegistry& registry,
                    const AesCipher* cipher, const std::function<void(Frame&&)>& sink,
                    const std::function<void(const UnreadableFrame&)>& unreadableSink = {},
                    const ScanSharing& sharing = {});

// Whether an intact frame (length, key encoding and checksum) starts at offset.
bool frameVerifiesAt(std::span<const uint8_t> bytes, uint64_t offset, uint32_t seed);

}  // namespace quillet
