// AesCipher on OpenSSL's EVP interface. Each direction has one context, keyed once when the
// cipher is made and never set up again: CBC makes C1 = E(P1 ^ IV), and a context that goes
// on from the last block it produced, V, computes E(X ^ V) for the next block X, so feeding
// P1 ^ IV ^ V encrypts a value under its own IV (decryption undoes V ^ IV on P1 likewise).
// IVs come from a buffer of random bytes that is filled in blocks and dropped in a forked
// child, so no two processes share an IV.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "store/aes_cipher.h"
#include "store/crc32.h"
#include "store/quillet_error.h"

namespace quillet {
namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;
using Block = std::array<uint8_t, 16>;

[[noreturn]] void cryptoFailure(const char* what) {
  throw QuilletError(std::string("The cipher failed: ") + what + ".");
}

constexpr const char* kBadPad = "Invalid or corrupted pad block";

// Counts the forks of this process (as seen by the child), so IV buffers filled before a fork
// are not drawn from again in the child.
std::atomic<uint64_t> forkGeneration{0};

uint64_t currentForkGeneration() {
  static std::once_flag registered;
  std::call_once(registered,
                 [] { pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1); }); });
  return forkGeneration.load(std::memory_order_relaxed);
}

void xorInto(uint8_t* out, const uint8_t* a, const uint8_t* b) {
  for (size_t i = 0; i < 16; ++i)
    out[i] ^= a[i] ^ b[i];
}

}  // namespace

struct AesCipher::Engine {
  Ctx encrypt{EVP_CIPHER_CTX_new()};
  Ctx decrypt{EVP_CIPHER_CTX_new()};
  // The block each context goes on from: the last ciphertext block it produced or took.
  Block encryptChain{};
  Block decryptChain{};

  // Random IVs, drawn 16 bytes at a time from `ivs` and refilled when used up or forked.
  static constexpr size_t kIvBytes = 4096;
  std::array<uint8_t, kIvBytes> ivs{};
  size_t ivsUsed = kIvBytes;
  uint64_t ivGeneration = 0;

  const uint8_t* nextIv() {
    const uint64_t generation = currentForkGeneration();
    if (ivsUsed == kIvBytes || generation != ivGeneration) {
      secureRandom(ivs);
      ivsUsed = 0;
      ivGeneration = generation;
    }
    const uint8_t* iv = ivs.data() + ivsUsed;
    ivsUsed += 16;
    return iv;
  }

  // After a failed call the context's chaining block is unknown: both start again from zero.
  void resetEncrypt() {
    encryptChain.fill(0);
    EVP_EncryptInit_ex(encrypt.get(), nullptr, nullptr, nullptr, encryptChain.data());
  }
  void resetDecrypt() {
    decryptChain.fill(0);
    EVP_DecryptInit_ex(decrypt.get(), nullptr, nullptr, nullptr, decryptChain.data());
  }

  ~Engine() { OPENSSL_cleanse(ivs.data(), ivs.size()); }
};

void AesCipher::init(std::span<const uint8_t> key) {
  auto engine = std::make_unique<Engine>();
  if (!engine->encrypt || !engine->decrypt)
    cryptoFailure("no cipher context");
  if (EVP_EncryptInit_ex(engine->encrypt.get(), EVP_aes_256_cbc(), nullptr, key.data(),
                         engine->encryptChain.data()) != 1 ||
      EVP_DecryptInit_ex(engine->decrypt.get(), EVP_aes_256_cbc(), nullptr, key.data(),
                         engine->decryptChain.data()) != 1) {
    cryptoFailure("key setup");
  }
  // Padding is added by hand on encryption and checked by hand on decryption.
  EVP_CIPHER_CTX_set_padding(engine->encrypt.get(), 0);
  EVP_CIPHER_CTX_set_padding(engine->decrypt.get(), 0);
  engine_ = std::move(engine);
  keyCrc_ = crc32(sha256(key));
}

AesCipher::AesCipher(const std::vector<int>& key) {
  auto bytes = checkedKey(key);
  init(bytes);
  OPENSSL_cleanse(bytes.data(), bytes.size());
}

AesCipher::AesCipher(std::span<const uint8_t> key) {
  init(checkedKey(key));
}

AesCipher::~AesCipher() = default;

size_t AesCipher::encryptValue(std::span<const uint8_t> plain, uint8_t* out) const {
  if (!plain.empty())
    std::memmove(out + 16, plain.data(), plain.size());
  return encryptInPlace(out, plain.size());
}

size_t AesCipher::encryptValueWithIv(std::span<const uint8_t> plain,
                                     std::span<const uint8_t, 16> iv, uint8_t* out) const {
  if (!plain.empty())
    std::memmove(out + 16, plain.data(), plain.size());
  return encryptWithIv(out, plain.size(), iv.data());
}

size_t AesCipher::encryptInPlace(uint8_t* out, size_t plainSize) const {
  return encryptWithIv(out, plainSize, engine_->nextIv());
}

size_t AesCipher::encryptWithIv(uint8_t* out, size_t plainSize, const uint8_t* iv) const {
  Engine& e = *engine_;
  std::memcpy(out, iv, 16);
  uint8_t* body = out + 16;
  const size_t rest = plainSize % 16;
  const size_t total = plainSize - rest + 16;
  std::memset(body + plainSize, static_cast<int>(16 - rest), 16 - rest);
  xorInto(body, out, e.encryptChain.data());
  int written = 0;
  if (EVP_EncryptUpdate(e.encrypt.get(), body, &written, body, static_cast<int>(total)) != 1 ||
      written != static_cast<int>(total)) {
    e.resetEncrypt();
    cryptoFailure("encryption");
  }
  std::memcpy(e.encryptChain.data(), body + total - 16, 16);
  return 16 + total;
}

size_t AesCipher::decryptValue(std::span<const uint8_t> encrypted, uint8_t* out) const {
  const size_t n = encrypted.size();
  if (n < 32 || (n - 16) % 16 != 0)
    throw ArgumentError(kBadPad);
  Engine& e = *engine_;
  const size_t m = n - 16;
  int written = 0;
  if (EVP_DecryptUpdate(e.decrypt.get(), out, &written, encrypted.data() + 16,
                        static_cast<int>(m)) != 1 ||
      written != static_cast<int>(m)) {
    e.resetDecrypt();
    cryptoFailure("decryption");
  }
  xorInto(out, e.decryptChain.data(), encrypted.data());
  std::memcpy(e.decryptChain.data(), encrypted.data() + n - 16, 16);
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
  const size_t n = encrypted.size();
  if (n < 32 || (n - 16) % 16 != 0)
    throw ArgumentError(kBadPad);
  Engine& e = *engine_;
  const size_t m = n - 16;
  uint8_t* body = encrypted.data() + 16;
  Block last;  // the context's next chaining block, before it is overwritten
  std::memcpy(last.data(), encrypted.data() + n - 16, 16);
  int written = 0;
  if (EVP_DecryptUpdate(e.decrypt.get(), body, &written, body, static_cast<int>(m)) != 1 ||
      written != static_cast<int>(m)) {
    e.resetDecrypt();
    cryptoFailure("decryption");
  }
  xorInto(body, e.decryptChain.data(), encrypted.data());
  e.decryptChain = last;
  const uint8_t c = body[m - 1];
  if (c < 1 || c > 16)
    throw ArgumentError(kBadPad);
  for (size_t i = m - c; i < m; ++i) {
    if (body[i] != c)
      throw ArgumentError(kBadPad);
  }
  return m - c;
}

std::vector<uint8_t> sha256(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> digest(32);
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != 32) {
    cryptoFailure("SHA-256");
  }
  return digest;
}

void secureRandom(std::span<uint8_t> out) {
  if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1)
    cryptoFailure("random source");
}

}  // namespace quillet
