#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quillet {

// AES-256-CBC with PKCS#7 padding and a fresh random 16-byte IV per value. The stored form of
// a value is IV || ciphertext, 17 to 32 bytes longer than the plain bytes. keyCrc seeds every
// frame checksum of the box, so frames written under another key fail their checksum.
//
// IVs are output of the cryptographically secure random source, never a counter; the OpenSSL
// build draws them from a per-cipher buffer filled a block at a time and refilled in a forked
// child. Owns a copy of the key (wiped on destruction); not copyable. Not reentrant: one thread.
class AesCipher {
 public:
  // The key must hold exactly 32 integers from 0 to 255; otherwise ArgumentError
  // "The encryption key has to be a 32 byte (256 bit) array.".
  explicit AesCipher(const std::vector<int>& key);
  explicit AesCipher(std::span<const uint8_t> key);
  ~AesCipher();
  AesCipher(const AesCipher&) = delete;
  AesCipher& operator=(const AesCipher&) = delete;

  uint32_t keyCrc() const { return keyCrc_; }

  static constexpr size_t encryptedSize(size_t plainSize) { return 16 + 16 * (plainSize / 16 + 1); }

  // Writes IV and ciphertext of plain to out, which has room for encryptedSize(plain.size())
  // bytes; returns that size. plain may overlap out.
  size_t encryptValue(std::span<const uint8_t> plain, uint8_t* out) const;
  // The same for plain bytes that already stand at out + 16.
  size_t encryptInPlace(uint8_t* out, size_t plainSize) const;
  // The same with a given IV, for known-answer tests only: a stored value never reuses an IV.
  size_t encryptValueWithIv(std::span<const uint8_t> plain, std::span<const uint8_t, 16> iv,
                            uint8_t* out) const;
  // Decrypts an encrypted value into out (room for encrypted.size() bytes, not overlapping
  // encrypted); returns the plain size. A size that is not 16 plus a positive multiple of 16,
  // or bad padding, throws ArgumentError "Invalid or corrupted pad block".
  size_t decryptValue(std::span<const uint8_t> encrypted, uint8_t* out) const;
  // The same with the plain bytes written over the ciphertext, after the IV (which stays):
  // they stand at encrypted.data() + 16. On an error, the ciphertext is partly overwritten.
  size_t decryptInPlace(std::span<uint8_t> encrypted) const;

 private:
  struct Engine;
  // The 32 key bytes, or the bad-key ArgumentError.
  static std::vector<uint8_t> checkedKey(const std::vector<int>& key);
  static std::span<const uint8_t> checkedKey(std::span<const uint8_t> key);
  void init(std::span<const uint8_t> key);
  // Encrypts the plainSize bytes at out + 16 under iv, writing iv first.
  size_t encryptWithIv(uint8_t* out, size_t plainSize, const uint8_t* iv) const;

  std::unique_ptr<Engine> engine_;
  uint32_t keyCrc_ = 0;
};

// The SHA-256 digest of bytes.
std::vector<uint8_t> sha256(std::span<const uint8_t> bytes);
// Fills out from the cryptographically secure random source; throws QuilletError on failure.
void secureRandom(std::span<uint8_t> out);

}  // namespace quillet
