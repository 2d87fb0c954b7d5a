#pragma once

// The transport encryption of the Secret Service's "dh-ietf1024-sha256-aes128-cbc-pkcs7"
// sessions: a Diffie-Hellman exchange in the 1024-bit MODP group of RFC 2409 (group 2, g = 2),
// HKDF-SHA256 of the shared secret (no salt, no info) to a 16-byte key, and AES-128-CBC with
// PKCS#7 padding under a fresh IV per secret. Plain C++ on OpenSSL 3; both ends of an exchange
// can be built from it. Every failure, bad input from the peer included, is a TransportError
// whose text never holds key material or a secret.

#include <openssl/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace vellicor::platform::linux_desktop {

class TransportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Bytes = std::vector<std::uint8_t>;

// Bytes that are wiped (OPENSSL_cleanse) when they go: shared secrets and plaintexts.
class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::size_t size) : bytes_(size) {}
  SecretBytes(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
  ~SecretBytes() { wipe(); }
  SecretBytes(SecretBytes&& other) noexcept = default;
  SecretBytes& operator=(SecretBytes&& other) noexcept {
    wipe();
    bytes_ = std::move(other.bytes_);
    return *this;
  }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  std::span<const std::uint8_t> view() const { return bytes_; }
  // Shortens to `size` bytes; the bytes cut off are wiped first.
  void shrink(std::size_t size);

 private:
  void wipe();
  std::vector<std::uint8_t> bytes_;
};

// The session's AES-128 key; wiped when it goes (a move wipes the source).
class TransportKey {
 public:
  static constexpr std::size_t kSize = 16;
  explicit TransportKey(std::span<const std::uint8_t, kSize> bytes);
  ~TransportKey();
  TransportKey(TransportKey&& other) noexcept;
  TransportKey(const TransportKey&) = delete;
  TransportKey& operator=(const TransportKey&) = delete;

  std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }

 private:
  std::array<std::uint8_t, kSize> bytes_;
};

// One side's fresh key pair in the group; move-only.
class TransportKeyPair {
 public:
  static constexpr std::size_t kPublicKeySize = 128;  // the prime's size in bytes

  // A new pair from OpenSSL's random source.
  static TransportKeyPair generate();
  ~TransportKeyPair();
  TransportKeyPair(TransportKeyPair&&) noexcept;
  TransportKeyPair& operator=(TransportKeyPair&&) noexcept;

  // The public value, big-endian, padded to 128 bytes.
  Bytes publicKey() const;
  // The shared secret with the peer's public value (big-endian, 1 to 128 bytes; leading zeros
  // allowed), padded to 128 bytes as both ends hash it. A value outside the group's subgroup
  // (0, 1, p - 1, ≥ p, …) is a TransportError.
  SecretBytes sharedSecret(std::span<const std::uint8_t> peerPublicKey) const;

 private:
  struct KeyFree {
    void operator()(EVP_PKEY* key) const;
  };
  explicit TransportKeyPair(std::unique_ptr<EVP_PKEY, KeyFree> key);
  std::unique_ptr<EVP_PKEY, KeyFree> key_;
};

// HKDF-SHA256 (empty salt, empty info) of the shared secret, 16 bytes.
TransportKey deriveTransportKey(std::span<const std::uint8_t> sharedSecret);

struct EncryptedSecret {
  Bytes iv;          // 16 bytes: the Secret struct's "parameters"
  Bytes ciphertext;  // a non-empty multiple of 16 bytes: its "value"
};

// AES-128-CBC with PKCS#7 padding under a fresh random IV.
EncryptedSecret encryptSecret(const TransportKey& key, std::span<const std::uint8_t> plaintext);
// The same under the given 16-byte IV (for tests against fixed vectors).
EncryptedSecret encryptSecretWithIv(const TransportKey& key, std::span<const std::uint8_t> iv,
                                    std::span<const std::uint8_t> plaintext);
// The plaintext. An IV that is not 16 bytes, a ciphertext that is empty or not a multiple of 16
// bytes, and bad padding are TransportErrors.
SecretBytes decryptSecret(const TransportKey& key, std::span<const std::uint8_t> iv,
                          std::span<const std::uint8_t> ciphertext);

}  // namespace vellicor::platform::linux_desktop
