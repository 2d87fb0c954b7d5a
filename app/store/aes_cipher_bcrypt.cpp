// AesCipher on Windows CNG (bcrypt). The key objects are made once, when the cipher is made;
// CNG updates the IV buffer it is given, so each call passes a fresh copy.
#include <windows.h>
// windows.h first
#include <bcrypt.h>

#include <array>
#include <cstring>

#include "store/aes_cipher.h"
#include "store/crc32.h"
#include "store/quillet_error.h"

namespace quillet {
namespace {

constexpr const char* kBadPad = "Invalid or corrupted pad block";

[[noreturn]] void cryptoFailure(const char* what, NTSTATUS status) {
  throw QuilletError(std::string("The cipher failed: ") + what + " (status " +
                     std::to_string(static_cast<long>(status)) + ").");
}

struct AlgorithmCloser {
  void operator()(void* handle) const { BCryptCloseAlgorithmProvider(handle, 0); }
};
struct KeyDestroyer {
  void operator()(void* handle) const { BCryptDestroyKey(handle); }
};

}  // namespace

struct AesCipher::Engine {
  std::unique_ptr<void, AlgorithmCloser> algorithm;
  std::unique_ptr<void, KeyDestroyer> key;
};

void AesCipher::init(std::span<const uint8_t> key) {
  auto engine = std::make_unique<Engine>();
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0);
  if (status < 0)
    cryptoFailure("no AES provider", status);
  engine->algorithm.reset(algorithm);
  status = BCryptSetProperty(algorithm, BCRYPT_CHAINING_MODE,
                             reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)),
                             sizeof(BCRYPT_CHAIN_MODE_CBC), 0);
  if (status < 0)
    cryptoFailure("CBC mode", status);
  BCRYPT_KEY_HANDLE handle = nullptr;
  status = BCryptGenerateSymmetricKey(algorithm, &handle, nullptr, 0,
                                      const_cast<PUCHAR>(key.data()), 32, 0);
  if (status < 0)
    cryptoFailure("key setup", status);
  engine->key.reset(handle);
  engine_ = std::move(engine);
  keyCrc_ = crc32(sha256(key));
}

AesCipher::AesCipher(const std::vector<int>& key) {
  auto bytes = checkedKey(key);
  init(bytes);
  SecureZeroMemory(bytes.data(), bytes.size());
}

AesCipher::AesCipher(std::span<const uint8_t> key) {
  init(checkedKey(key));
}

AesCipher::~AesCipher() = default;

size_t AesCipher::encryptValue(std::span<const uint8_t> plain, uint8_t* out) const {
  std::array<uint8_t, 16> iv;
  secureRandom(iv);
  return encryptValueWithIv(plain, iv, out);
}

size_t AesCipher::encryptInPlace(uint8_t* out, size_t plainSize) const {
  std::array<uint8_t, 16> iv;
  secureRandom(iv);
  return encryptWithIv(out, plainSize, iv.data());
}

size_t AesCipher::encryptValueWithIv(std::span<const uint8_t> plain,
                                     std::span<const uint8_t, 16> iv, uint8_t* out) const {
  std::memmove(out + 16, plain.data(), plain.size());
  return encryptWithIv(out, plain.size(), iv.data());
}

size_t AesCipher::encryptWithIv(uint8_t* out, size_t plainSize, const uint8_t* iv) const {
  const std::span<const uint8_t> plain(out + 16, plainSize);
  std::memcpy(out, iv, 16);
  const size_t whole = plain.size() / 16 * 16;
  const size_t total = whole + 16;
  // Padding by hand, so the blocks are encrypted without CNG's own padding.
  std::memmove(out + 16, plain.data(), plain.size());
  const size_t rest = plain.size() - whole;
  std::memset(out + 16 + plain.size(), static_cast<int>(16 - rest), 16 - rest);
  std::array<uint8_t, 16> chain;
  std::memcpy(chain.data(), iv, 16);
  ULONG written = 0;
  const NTSTATUS status =
      BCryptEncrypt(engine_->key.get(), out + 16, static_cast<ULONG>(total), nullptr, chain.data(),
                    16, out + 16, static_cast<ULONG>(total), &written, 0);
  if (status < 0 || written != total)
    cryptoFailure("encryption", status);
  return 16 + total;
}

size_t AesCipher::decryptValue(std::span<const uint8_t> encrypted, uint8_t* out) const {
  const size_t n = encrypted.size();
  if (n < 32 || (n - 16) % 16 != 0)
    throw ArgumentError(kBadPad);
  std::array<uint8_t, 16> chain;
  std::memcpy(chain.data(), encrypted.data(), 16);
  const size_t m = n - 16;
  ULONG written = 0;
  const NTSTATUS status = BCryptDecrypt(
      engine_->key.get(), const_cast<PUCHAR>(encrypted.data() + 16), static_cast<ULONG>(m), nullptr,
      chain.data(), 16, out, static_cast<ULONG>(m), &written, 0);
  if (status < 0 || written != m)
    cryptoFailure("decryption", status);
  const uint8_t c = out[m - 1];
  if (c < 1 || c > 16)
    throw ArgumentError(kBadPad);
  for (size_t i = m - c; i < m; ++i) {
    if (out[i] != c)
      throw ArgumentError(kBadPad);
  }
  return m - c;
}

std::vector<uint8_t> sha256(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> digest(32);
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (status < 0)
    cryptoFailure("no SHA-256 provider", status);
  const std::unique_ptr<void, AlgorithmCloser> owner(algorithm);
  status = BCryptHash(algorithm, nullptr, 0, const_cast<PUCHAR>(bytes.data()),
                      static_cast<ULONG>(bytes.size()), digest.data(), 32);
  if (status < 0)
    cryptoFailure("SHA-256", status);
  return digest;
}

void secureRandom(std::span<uint8_t> out) {
  const NTSTATUS status = BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0)
    cryptoFailure("random source", status);
}

}  // namespace quillet
