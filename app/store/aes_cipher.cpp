/*
 * Validates a 256-bit AES key before the cipher is set up, with one error message for every bad
 * form.
 */
#include "store/aes_cipher.h"

#include "store/quillet_error.h"

namespace quillet {
namespace {

constexpr const char* kBadKey = "The encryption key has to be a 32 byte (256 bit) array.";

}  // namespace

std::vector<uint8_t> AesCipher::checkedKey(const std::vector<int>& key) {
  if (key.size() != 32)
    throw ArgumentError(kBadKey);
  std::vector<uint8_t> bytes(32);
  // Each integer must fit a byte; a value such as 256 or -1 throws rather than being truncated.
  for (size_t i = 0; i < 32; ++i) {
    if (key[i] < 0 || key[i] > 255)
      throw ArgumentError(kBadKey);
    bytes[i] = static_cast<uint8_t>(key[i]);
  }
  return bytes;
}

std::span<const uint8_t> AesCipher::checkedKey(std::span<const uint8_t> key) {
  if (key.size() != 32)
    throw ArgumentError(kBadKey);
  return key;
}

}  // namespace quillet
