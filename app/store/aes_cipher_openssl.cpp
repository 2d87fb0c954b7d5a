// AesCipher on OpenSSL's EVP interface. The key schedules are made once per direction, when
// the cipher is made; each value only resets the IV.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstring>

#include "store/aes_cipher.h"
#include "store/crc32.h"
#include "store/quillet_error.h"

namespace quillet {
namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

[[noreturn]] void cryptoFailure(const char* what) {
  throw QuilletError(std::string("The cipher failed: ") + what + ".");
}

constexpr const char* kBadPad = "Invalid or corrupted pad block";

}  // namespace

struct AesCipher::Engine {
  Ctx encrypt{EVP_CIPHER_CTX_new()};
  Ctx decrypt{EVP_CIPHER_CTX_new()};
};

void AesCipher::init(std::span<const uint8_t> key) {
  auto engine = std::make_unique<Engine>();
  if (!engine->encrypt || !engine->decrypt)
    cryptoFailure("no cipher context");
  if (EVP_EncryptInit_ex(engine->encrypt.get(), EVP_aes_256_cbc(), nullptr, key.data(), nullptr) !=
          1 ||
      EVP_DecryptInit_ex(engine->decrypt.get(), EVP_aes_256_cbc(), nullptr, key.data(), nullptr) !=
          1) {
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
  std::array<uint8_t, 16> iv;
  secureRandom(iv);
  return encryptValueWithIv(plain, iv, out);
}

size_t AesCipher::encryptValueWithIv(std::span<const uint8_t> plain,
                                     std::span<const uint8_t, 16> iv, uint8_t* out) const {
  std::memcpy(out, iv.data(), 16);
  EVP_CIPHER_CTX* ctx = engine_->encrypt.get();
  if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, out) != 1)
    cryptoFailure("IV setup");
  const size_t whole = plain.size() / 16 * 16;
  int written = 0;
  if (whole != 0 &&
      EVP_EncryptUpdate(ctx, out + 16, &written, plain.data(), static_cast<int>(whole)) != 1) {
    cryptoFailure("encryption");
  }
  std::array<uint8_t, 16> last;
  const size_t rest = plain.size() - whole;
  if (rest != 0)
    std::memcpy(last.data(), plain.data() + whole, rest);
  std::memset(last.data() + rest, static_cast<int>(16 - rest), 16 - rest);
  int lastWritten = 0;
  if (EVP_EncryptUpdate(ctx, out + 16 + whole, &lastWritten, last.data(), 16) != 1) {
    cryptoFailure("encryption");
  }
  return 16 + whole + 16;
}

size_t AesCipher::decryptValue(std::span<const uint8_t> encrypted, uint8_t* out) const {
  const size_t n = encrypted.size();
  if (n < 32 || (n - 16) % 16 != 0)
    throw ArgumentError(kBadPad);
  EVP_CIPHER_CTX* ctx = engine_->decrypt.get();
  if (EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, encrypted.data()) != 1) {
    cryptoFailure("IV setup");
  }
  int written = 0;
  if (EVP_DecryptUpdate(ctx, out, &written, encrypted.data() + 16, static_cast<int>(n - 16)) != 1) {
    cryptoFailure("decryption");
  }
  const size_t m = n - 16;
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
