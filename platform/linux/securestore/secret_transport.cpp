/*
 * Provides the cryptography of the dh-ietf1024-sha256-aes128-cbc-pkcs7 session on top of OpenSSL.
 * TransportKeyPair generates a Diffie-Hellman key in a fixed 1024-bit group. Given the service's
 * public value, it first checks that the value lies in the prime-order subgroup, then derives the
 * shared secret. deriveTransportKey runs HKDF-SHA256 over that secret to get the AES-128 key.
 * encryptSecret and decryptSecret apply AES-128-CBC with PKCS#7 padding under a 16-byte IV. Every
 * OpenSSL object is held in an Owned unique_ptr, and every failure is a TransportError thrown from
 * fail().
 */
#include "securestore/secret_transport.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/dh.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <algorithm>
#include <limits>

namespace vellicor::platform::linux_desktop {
namespace {

// Adapts an OpenSSL free function into a unique_ptr deleter, so each handle is released on every
// exit path, including the exceptions that require() throws.
template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* object) const { Free(object); }
};
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

using Bignum = Owned<BIGNUM, BN_clear_free>;
using Cipher = Owned<EVP_CIPHER, EVP_CIPHER_free>;
using CipherContext = Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using Kdf = Owned<EVP_KDF, EVP_KDF_free>;
using KdfContext = Owned<EVP_KDF_CTX, EVP_KDF_CTX_free>;
using Params = Owned<OSSL_PARAM, OSSL_PARAM_free>;
using ParamBuilder = Owned<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>;
using Pkey = Owned<EVP_PKEY, EVP_PKEY_free>;
using PkeyContext = Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;

// The AES block size, which is also the IV length this session format uses.
constexpr std::size_t kBlockSize = 16;

// Leaves OpenSSL's error queue empty for the next caller on this thread.
[[noreturn]] void fail(const char* what) {
  ERR_clear_error();
  throw TransportError(std::string("Secret Service transport: ") + what);
}

void require(bool ok, const char* what) {
  if (!ok) {
    fail(what);
  }
}

// Turns a null result from an OpenSSL constructor into a TransportError, so the result can be
// wrapped in Owned directly.
template <typename T>
T* made(T* object, const char* what) {
  require(object != nullptr, what);
  return object;
}

// p of RFC 2409's second Oakley group; g = 2.
Bignum groupPrime() {
  // With a null argument a new BIGNUM is allocated, and Bignum frees it.
  return Bignum(made(BN_get_rfc2409_prime_1024(nullptr), "no prime"));
}

// The group as OSSL_PARAMs; with `publicKey`, a public key in the group. (OpenSSL 3.0 cannot
// generate keys for these parameters with q given, so q stays out and the subgroup check is
// inSubgroup's.)
Params groupParams(const BIGNUM* publicKey = nullptr) {
  const Bignum p = groupPrime();
  const Bignum g(made(BN_new(), "no number"));
  require(BN_set_word(g.get(), 2) == 1, "group set-up");
  const ParamBuilder builder(made(OSSL_PARAM_BLD_new(), "no parameter builder"));
  require(OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_FFC_P, p.get()) == 1 &&
              OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_FFC_G, g.get()) == 1,
          "group parameters");
  if (publicKey != nullptr) {
    require(OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, publicKey) == 1,
            "public key parameter");
  }
  // The parameter array copies the numbers it needs, so p, g and the builder can all be freed when
  // this returns.
  return Params(made(OSSL_PARAM_BLD_to_param(builder.get()), "group parameters"));
}

// Whether 1 < y < p - 1 and y^q ≡ 1 (mod p) for q = (p - 1) / 2: p is a safe prime and 2
// generates the subgroup of order q, so every honest public value lies in it.
bool inSubgroup(const BIGNUM* y) {
  const Bignum p = groupPrime();
  const Bignum pLessOne(made(BN_dup(p.get()), "no number"));
  const Bignum q(made(BN_new(), "no number"));
  const Bignum power(made(BN_new(), "no number"));
  const Owned<BN_CTX, BN_CTX_free> context(made(BN_CTX_new(), "no number context"));
  // Since p is odd, shifting it right by one gives q = (p - 1) / 2.
  require(BN_sub_word(pLessOne.get(), 1) == 1 && BN_rshift1(q.get(), p.get()) == 1, "group set-up");
  // y = 1 would make the shared secret 1, and y = p - 1 would make it 1 or p - 1. Both are
  // excluded, along with values at or beyond p, before the power is taken.
  if (BN_cmp(y, BN_value_one()) <= 0 || BN_cmp(y, pLessOne.get()) >= 0) {
    return false;
  }
  require(BN_mod_exp(power.get(), y, q.get(), p.get(), context.get()) == 1, "subgroup check");
  return BN_is_one(power.get()) == 1;
}

// selection picks what the key is built from: only the group (for generation), or the group plus a
// public value (for the peer).
Pkey keyFromParams(const OSSL_PARAM* params, int selection) {
  const PkeyContext context(made(EVP_PKEY_CTX_new_from_name(nullptr, "DH", nullptr), "no DH"));
  EVP_PKEY* key = nullptr;
  require(
      EVP_PKEY_fromdata_init(context.get()) == 1 &&
          EVP_PKEY_fromdata(context.get(), &key, selection, const_cast<OSSL_PARAM*>(params)) == 1,
      "key set-up");
  return Pkey(key);
}

int length(std::span<const std::uint8_t> bytes) {
  // Rejects inputs whose size does not fit the int that the EVP calls take, keeping 32 bytes of
  // room for the padding added to the output length.
  require(bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max() - 32),
          "input too long");
  return static_cast<int>(bytes.size());
}

Cipher aes128Cbc() {
  return Cipher(made(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr), "no AES-128-CBC"));
}

}  // namespace

void SecretBytes::wipe() {
  if (!bytes_.empty()) {
    OPENSSL_cleanse(bytes_.data(), bytes_.size());
  }
}

void SecretBytes::shrink(std::size_t size) {
  // Shrinks only. For example, a 48-byte buffer shrunk to 20 has bytes 20 to 47 cleansed before
  // the resize; a size at or above the current one changes nothing.
  if (size < bytes_.size()) {
    OPENSSL_cleanse(bytes_.data() + size, bytes_.size() - size);
    bytes_.resize(size);
  }
}

TransportKey::TransportKey(std::span<const std::uint8_t, kSize> bytes) {
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

// The source's bytes are cleansed after the copy, so a moved-from key holds zeros and its
// destructor cleanses them again.
TransportKey::TransportKey(TransportKey&& other) noexcept : bytes_(other.bytes_) {
  OPENSSL_cleanse(other.bytes_.data(), other.bytes_.size());
}

TransportKey::~TransportKey() {
  OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

void TransportKeyPair::KeyFree::operator()(EVP_PKEY* key) const {
  EVP_PKEY_free(key);
}

TransportKeyPair::TransportKeyPair(std::unique_ptr<EVP_PKEY, KeyFree> key) : key_(std::move(key)) {}
TransportKeyPair::~TransportKeyPair() = default;
TransportKeyPair::TransportKeyPair(TransportKeyPair&&) noexcept = default;
TransportKeyPair& TransportKeyPair::operator=(TransportKeyPair&&) noexcept = default;

// The group parameters become a key holding only the parameters, and a context made from it
// generates a fresh private and public value.
TransportKeyPair TransportKeyPair::generate() {
  const Params params = groupParams();
  const Pkey group = keyFromParams(params.get(), EVP_PKEY_KEY_PARAMETERS);
  const PkeyContext context(
      made(EVP_PKEY_CTX_new_from_pkey(nullptr, group.get(), nullptr), "no key generation context"));
  EVP_PKEY* key = nullptr;
  require(EVP_PKEY_keygen_init(context.get()) == 1 && EVP_PKEY_generate(context.get(), &key) == 1,
          "key generation");
  return TransportKeyPair(std::unique_ptr<EVP_PKEY, KeyFree>(key));
}

Bytes TransportKeyPair::publicKey() const {
  BIGNUM* raw = nullptr;
  require(EVP_PKEY_get_bn_param(key_.get(), OSSL_PKEY_PARAM_PUB_KEY, &raw) == 1, "public key");
  const Bignum value(raw);
  // BN_bn2binpad left-pads with zeros to the full size, so a value with leading zero bytes still
  // fills the buffer. A value too large for the buffer fails the check.
  Bytes bytes(kPublicKeySize);
  require(BN_bn2binpad(value.get(), bytes.data(), static_cast<int>(bytes.size())) ==
              static_cast<int>(kPublicKeySize),
          "public key size");
  return bytes;
}

SecretBytes TransportKeyPair::sharedSecret(std::span<const std::uint8_t> peerPublicKey) const {
  // The service's value may be shorter than the prime's size when its leading zero bytes are
  // dropped, but it may not be empty or longer.
  if (peerPublicKey.empty() || peerPublicKey.size() > kPublicKeySize) {
    fail("the peer's public key has the wrong length");
  }
  const Bignum value(
      made(BN_bin2bn(peerPublicKey.data(), length(peerPublicKey), nullptr), "no number"));
  // Runs before derivation, so a value of small order never reaches the key agreement.
  if (!inSubgroup(value.get())) {
    fail("the peer's public key is not in the group");
  }
  const Params params = groupParams(value.get());
  const Pkey peer = keyFromParams(params.get(), EVP_PKEY_PUBLIC_KEY);
  const PkeyContext context(
      made(EVP_PKEY_CTX_new_from_pkey(nullptr, key_.get(), nullptr), "no derivation context"));
  require(EVP_PKEY_derive_init(context.get()) == 1, "derivation set-up");
  // Both ends hash the secret at the prime's full size: leading zero bytes stay.
  require(EVP_PKEY_CTX_set_dh_pad(context.get(), 1) == 1, "derivation padding");
  require(EVP_PKEY_derive_set_peer(context.get(), peer.get()) == 1, "the peer's public key");
  SecretBytes secret(kPublicKeySize);
  std::size_t size = secret.size();
  // Because padding is on, the secret is always written at the prime's full size, so any other
  // size counts as a failure.
  require(EVP_PKEY_derive(context.get(), secret.data(), &size) == 1 && size == kPublicKeySize,
          "key agreement");
  return secret;
}

TransportKey deriveTransportKey(std::span<const std::uint8_t> sharedSecret) {
  require(!sharedSecret.empty(), "no shared secret");
  const Kdf kdf(made(EVP_KDF_fetch(nullptr, "HKDF", nullptr), "no HKDF"));
  const KdfContext context(made(EVP_KDF_CTX_new(kdf.get()), "no HKDF context"));
  // A mutable array because the parameter constructor takes a non-const char*. With a size of 0,
  // OpenSSL measures the string itself.
  char digest[] = "SHA256";
  // No salt (HKDF then uses a hash-length string of zeros) and no info.
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(
          OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(sharedSecret.data()), sharedSecret.size()),
      OSSL_PARAM_construct_end(),
  };
  std::array<std::uint8_t, TransportKey::kSize> bytes{};
  // The result is checked only after the copy and the cleanse, so the stack buffer is zeroed
  // whether or not derivation succeeded.
  const bool ok = EVP_KDF_derive(context.get(), bytes.data(), bytes.size(), params) == 1;
  TransportKey key(bytes);
  OPENSSL_cleanse(bytes.data(), bytes.size());
  require(ok, "key derivation");
  return key;
}

EncryptedSecret encryptSecret(const TransportKey& key, std::span<const std::uint8_t> plaintext) {
  Bytes iv(kBlockSize);
  // A fresh random IV for each secret, sent along as the Secret's parameters.
  require(RAND_bytes(iv.data(), static_cast<int>(iv.size())) == 1, "no random IV");
  return encryptSecretWithIv(key, iv, plaintext);
}

EncryptedSecret encryptSecretWithIv(const TransportKey& key, std::span<const std::uint8_t> iv,
                                    std::span<const std::uint8_t> plaintext) {
  require(iv.size() == kBlockSize, "the IV must be 16 bytes");
  const Cipher cipher = aes128Cbc();
  const CipherContext context(made(EVP_CIPHER_CTX_new(), "no cipher context"));
  // The buffer holds the plaintext plus one block, the most PKCS#7 padding can add. For example,
  // 20 bytes of text become 32 bytes of ciphertext, and 16 bytes also become 32.
  EncryptedSecret out{Bytes(iv.begin(), iv.end()), Bytes(plaintext.size() + kBlockSize)};
  int written = 0;
  int last = 0;
  require(EVP_EncryptInit_ex2(context.get(), cipher.get(), key.bytes().data(), iv.data(),
                              nullptr) == 1 &&
              EVP_EncryptUpdate(context.get(), out.ciphertext.data(), &written, plaintext.data(),
                                length(plaintext)) == 1 &&
              EVP_EncryptFinal_ex(context.get(), out.ciphertext.data() + written, &last) == 1,
          "encryption");
  // Trims to what was actually written: for 20 bytes of plaintext, written is 16 and last is 16.
  out.ciphertext.resize(static_cast<std::size_t>(written + last));
  return out;
}

SecretBytes decryptSecret(const TransportKey& key, std::span<const std::uint8_t> iv,
                          std::span<const std::uint8_t> ciphertext) {
  if (iv.size() != kBlockSize) {
    fail("the secret's IV is not 16 bytes");
  }
  // Padded CBC ciphertext is at least one block and a multiple of 16 bytes, so anything else is
  // rejected before OpenSSL sees it.
  if (ciphertext.empty() || ciphertext.size() % kBlockSize != 0) {
    fail("the encrypted secret is not a whole number of blocks");
  }
  const Cipher cipher = aes128Cbc();
  const CipherContext context(made(EVP_CIPHER_CTX_new(), "no cipher context"));
  // Room for the block that decryption holds back until the end.
  SecretBytes plain(ciphertext.size() + kBlockSize);
  int written = 0;
  int last = 0;
  require(EVP_DecryptInit_ex2(context.get(), cipher.get(), key.bytes().data(), iv.data(),
                              nullptr) == 1 &&
              EVP_DecryptUpdate(context.get(), plain.data(), &written, ciphertext.data(),
                                length(ciphertext)) == 1,
          "decryption");
  // A bad final block is reported separately from set-up failures.
  if (EVP_DecryptFinal_ex(context.get(), plain.data() + written, &last) != 1) {
    fail("the encrypted secret's padding is invalid (wrong key?)");
  }
  // For example, 32 bytes of ciphertext holding 20 bytes of text give written 16 and last 4, and
  // shrink cleanses the 28 unused bytes of the 48-byte buffer.
  plain.shrink(static_cast<std::size_t>(written + last));
  return plain;
}

}  // namespace vellicor::platform::linux_desktop
