#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "store/value.h"

namespace quillet {

class AesCipher;
class TypeRegistry;

// Decrypts the values of an encrypted box file in place while the box opens: a value's plain
// bytes take the place of its ciphertext in the buffer that holds the file's bytes (behind its
// IV, which stays), so that its strings keep them there (SharedText) and hold the buffer alive,
// beyond the box's closing if need be, instead of a string each. The plain bytes of a value that
// keeps none (an integer, an adapter's record that copied what it needs) are wiped at once.
//
// Each value is decrypted once, after its frame passed its checksum; the buffer then no longer
// holds that frame's stored bytes, so nothing may read them as ciphertext again (the scan does
// not: it goes on after the frame; compaction copies frames from the file). One thread.
class InPlaceDecryption {
 public:
  // file: the buffer's bytes, writable; owner keeps the buffer alive.
  InPlaceDecryption(std::span<uint8_t> file, std::shared_ptr<const void> owner)
      : file_(file), owner_(std::move(owner)) {}
  InPlaceDecryption(const InPlaceDecryption&) = delete;
  InPlaceDecryption& operator=(const InPlaceDecryption&) = delete;

  // Decrypts one stored value (IV || ciphertext) that lies in the file's bytes and reads it with
  // registry. Errors of the cipher (bad padding) and of the reader propagate; the plain bytes are
  // wiped then. A value outside the file's bytes is decrypted as decryptAndRead does.
  Value read(std::span<const uint8_t> stored, const AesCipher& cipher,
             const TypeRegistry& registry);

 private:
  std::span<uint8_t> file_;
  std::shared_ptr<const void> owner_;
};

// Decrypts one stored value into a buffer of the thread's that is wiped right after the value
// is read; the value copies what it keeps. Errors as InPlaceDecryption::read.
Value decryptAndRead(std::span<const uint8_t> stored, const AesCipher& cipher,
                     const TypeRegistry& registry);

}  // namespace quillet
