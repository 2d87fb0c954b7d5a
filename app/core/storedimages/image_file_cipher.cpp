/*
 * Seals and opens image files with AES-256-GCM through OpenSSL, under a key that the constructor
 * derives once from the history key and the destructor wipes. Sealing writes the magic, a fresh
 * random nonce, the ciphertext and the tag into one buffer sized up front. Opening reads the same
 * layout back and returns nothing on any failure, including a tag mismatch. The magic is fed to
 * the cipher as additional authenticated data in both directions, so changing it breaks the tag.
 */
#include "core/storedimages/image_file_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace vellicor::storedimages {
namespace {

constexpr char kKeyInfo[] = "vellicor image files v1";
constexpr qsizetype kMagicSize = static_cast<qsizetype>(ImageFileCipher::kMagic.size());

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct KeyContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

const unsigned char* bytesOf(QByteArrayView view) {
  return reinterpret_cast<const unsigned char*>(view.data());
}

// OpenSSL takes int lengths: larger inputs go through in pieces.
constexpr qsizetype kPiece = 1 << 30;

}  // namespace

ImageFileCipher::ImageFileCipher(const historykey::HistoryKey& historyKey) {
  std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(
      EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
  // derive takes the wanted length in and hands the written length back; any length other than 32
  // bytes is refused below.
  std::size_t length = key_.size();
  if (!context || EVP_PKEY_derive_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) <= 0 ||
      EVP_PKEY_CTX_set1_hkdf_key(context.get(), historyKey.bytes().data(),
                                 static_cast<int>(historyKey.bytes().size())) <= 0 ||
      EVP_PKEY_CTX_add1_hkdf_info(context.get(), reinterpret_cast<const unsigned char*>(kKeyInfo),
                                  static_cast<int>(std::strlen(kKeyInfo))) <= 0 ||
      EVP_PKEY_derive(context.get(), key_.data(), &length) <= 0 || length != key_.size()) {
    throw std::runtime_error("Cannot derive the image file key");
  }
}

ImageFileCipher::~ImageFileCipher() {
  OPENSSL_cleanse(key_.data(), key_.size());
}

bool ImageFileCipher::isSealed(QByteArrayView bytes) {
  return bytes.size() >= kMagicSize && std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) == 0;
}

QByteArray ImageFileCipher::seal(QByteArrayView plain) const {
  // This guards kOverhead + plain.size() against qsizetype overflow.
  if (plain.size() > std::numeric_limits<qsizetype>::max() - kOverhead) {
    throw std::runtime_error("Image too large to encrypt");
  }
  QByteArray out(kOverhead + plain.size(), Qt::Uninitialized);
  auto* head = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(head, kMagic.data(), kMagic.size());
  unsigned char* nonce = head + kMagicSize;
  unsigned char* body = nonce + kNonceSize;
  CipherContext context(EVP_CIPHER_CTX_new());
  int written = 0;
  // A null output buffer makes this update feed the magic as additional authenticated data instead
  // of encrypting it.
  if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1 || !context ||
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce) != 1 ||
      EVP_EncryptUpdate(context.get(), nullptr, &written, head, static_cast<int>(kMagicSize)) !=
          1) {
    throw std::runtime_error("Cannot encrypt the image file");
  }
  qsizetype done = 0;
  while (done < plain.size()) {
    // Pieces are at most 1 GiB so each length fits in an int; a 3 GiB image, for example, goes
    // through in three updates.
    const int piece = static_cast<int>(std::min(kPiece, plain.size() - done));
    if (EVP_EncryptUpdate(context.get(), body + done, &written, bytesOf(plain) + done, piece) !=
        1) {
      throw std::runtime_error("Cannot encrypt the image file");
    }
    // GCM writes as many bytes as it reads, so done serves as both the input and the output
    // offset.
    done += written;
  }
  // The GCM final call adds no bytes; the tag is then placed right after the ciphertext.
  if (EVP_EncryptFinal_ex(context.get(), body + done, &written) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                          body + plain.size()) != 1) {
    throw std::runtime_error("Cannot encrypt the image file");
  }
  return out;
}

std::optional<QByteArray> ImageFileCipher::open(QByteArrayView sealed) const {
  // A sealed file shorter than the overhead, such as the 8 magic bytes alone, cannot hold a nonce
  // and a tag, so it is refused before any pointer arithmetic.
  if (!isSealed(sealed) || sealed.size() < kOverhead) {
    return std::nullopt;
  }
  const unsigned char* head = bytesOf(sealed);
  const unsigned char* nonce = head + kMagicSize;
  const unsigned char* body = nonce + kNonceSize;
  const qsizetype bodySize = sealed.size() - kOverhead;
  QByteArray plain(bodySize, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  CipherContext context(EVP_CIPHER_CTX_new());
  int written = 0;
  if (!context ||
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce) != 1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &written, head, static_cast<int>(kMagicSize)) !=
          1) {
    return std::nullopt;
  }
  qsizetype done = 0;
  while (done < bodySize) {
    const int piece = static_cast<int>(std::min(kPiece, bodySize - done));
    if (EVP_DecryptUpdate(context.get(), out + done, &written, body + done, piece) != 1) {
      return std::nullopt;
    }
    done += written;
  }
  // The tag is checked by the final call; nothing is handed out before it passed.
  auto* tag = const_cast<unsigned char*>(body + bodySize);
  // The expected tag must be set before the final call, which compares it with the computed tag
  // and fails on any mismatch.
  if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) !=
          1 ||
      EVP_DecryptFinal_ex(context.get(), out + done, &written) != 1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace vellicor::storedimages
