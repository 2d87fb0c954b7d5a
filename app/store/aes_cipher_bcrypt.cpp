// AesCipher on Windows CNG (bcrypt). The key objects are made once, when the cipher is made.
//
// A CBC key object may carry its chain on from the last call: wine's CNG restarts the chain
// only when the IV differs from the one it was given before, so the same IV twice in a row
// (a value read twice) continued the previous chain. Decryption therefore runs the blocks
// through an ECB key and chains by hand, which is stateless; encryption uses the CBC key and
// chains by hand through the ECB key when its IV repeats the last one.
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

// An AES key object in one chaining mode.
struct ModeKey {
  std::unique_ptr<void, AlgorithmCloser> algorithm;
  std::unique_ptr<void, KeyDestroyer> key;

  ModeKey(std::span<const uint8_t> bytes, const wchar_t* mode, size_t modeSize) {
    BCRYPT_ALG_HANDLE opened = nullptr;
    NTSTATUS status = BCryptOpenAlgorithmProvider(&opened, BCRYPT_AES_ALGORITHM, nullptr, 0);
    if (status < 0)
      cryptoFailure("no AES provider", status);
    algorithm.reset(opened);
    status = BCryptSetProperty(opened, BCRYPT_CHAINING_MODE,
                               reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(mode)),
                               static_cast<ULONG>(modeSize), 0);
    if (status < 0)
      cryptoFailure("chaining mode", status);
    BCRYPT_KEY_HANDLE handle = nullptr;
    status = BCryptGenerateSymmetricKey(opened, &handle, nullptr, 0,
                                        const_cast<PUCHAR>(bytes.data()), 32, 0);
    if (status < 0)
      cryptoFailure("key setup", status);
    key.reset(handle);
  }
};

void xorBlock(uint8_t* block, const uint8_t* with) {
  for (int i = 0; i < 16; ++i)
    block[i] ^= with[i];
}

}  // namespace

struct AesCipher::Engine {
  ModeKey cbc;
  ModeKey ecb;
  // The IV of the last call on the CBC key.
  std::array<uint8_t, 16> lastIv{};
  bool hasLastIv = false;

  explicit Engine(std::span<const uint8_t> key)
      : cbc(key, BCRYPT_CHAIN_MODE_CBC, sizeof(BCRYPT_CHAIN_MODE_CBC)),
        ecb(key, BCRYPT_CHAIN_MODE_ECB, sizeof(BCRYPT_CHAIN_MODE_ECB)) {}

  // Encrypts (or decrypts) size bytes, a multiple of 16, in ECB mode.
  void ecbBlocks(bool encrypt, const uint8_t* in, size_t size, uint8_t* out) const {
    ULONG written = 0;
    const auto call = encrypt ? BCryptEncrypt : BCryptDecrypt;
    const NTSTATUS status = call(ecb.key.get(), const_cast<PUCHAR>(in), static_cast<ULONG>(size),
                                 nullptr, nullptr, 0, out, static_cast<ULONG>(size), &written, 0);
    if (status < 0 || written != size)
      cryptoFailure(encrypt ? "encryption" : "decryption", status);
  }
};

void AesCipher::init(std::span<const uint8_t> key) {
  engine_ = std::make_unique<Engine>(key);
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
  Engine& e = *engine_;
  std::memcpy(out, iv, 16);
  uint8_t* body = out + 16;
  // Padding by hand, so the blocks are encrypted without CNG's own padding.
  const size_t rest = plainSize % 16;
  const size_t total = plainSize - rest + 16;
  std::memset(body + plainSize, static_cast<int>(16 - rest), 16 - rest);
  if (e.hasLastIv && std::memcmp(e.lastIv.data(), iv, 16) == 0) {
    const uint8_t* previous = out;
    for (size_t at = 0; at < total; at += 16) {
      xorBlock(body + at, previous);
      e.ecbBlocks(true, body + at, 16, body + at);
      previous = body + at;
    }
    return 16 + total;
  }
  std::memcpy(e.lastIv.data(), iv, 16);
  e.hasLastIv = true;
  std::array<uint8_t, 16> chain;
  std::memcpy(chain.data(), iv, 16);
  ULONG written = 0;
  const NTSTATUS status =
      BCryptEncrypt(e.cbc.key.get(), body, static_cast<ULONG>(total), nullptr, chain.data(), 16,
                    body, static_cast<ULONG>(total), &written, 0);
  if (status < 0 || written != total)
    cryptoFailure("encryption", status);
  return 16 + total;
}

size_t AesCipher::decryptValue(std::span<const uint8_t> encrypted, uint8_t* out) const {
  const size_t n = encrypted.size();
  if (n < 32 || (n - 16) % 16 != 0)
    throw ArgumentError(kBadPad);
  const size_t m = n - 16;
  engine_->ecbBlocks(false, encrypted.data() + 16, m, out);
  // Each block is chained to the ciphertext block before it, the first to the IV.
  for (size_t at = 0; at < m; at += 16)
    xorBlock(out + at, encrypted.data() + at);
  const uint8_t c = out[m - 1];
  if (c < 1 || c > 16)
    throw ArgumentError(kBadPad);
  for (size_t i = m - c; i < m; ++i) {
    if (out[i] != c)
      throw ArgumentError(kBadPad);
  }
  return m - c;
}

size_t AesCipher::decryptInPlace(std::span<uint8_t> encrypted) const {
  // The blocks chain to the ciphertext before them: decrypted beside it, then copied over it.
  std::vector<uint8_t> plain(encrypted.size());
  struct Wipe {
    std::vector<uint8_t>& bytes;
    ~Wipe() { SecureZeroMemory(bytes.data(), bytes.size()); }
  } wipe{plain};
  const size_t size = decryptValue(encrypted, plain.data());
  std::memcpy(encrypted.data() + 16, plain.data(), size);
  return size;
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
