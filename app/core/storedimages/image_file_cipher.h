#pragma once

#include "core/historykey/history_key.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <optional>

namespace vellicor::storedimages {

// The at-rest form of an image file while history encryption is on:
//   "VELLIMG1" (8 bytes) | nonce (12 random bytes) | AES-256-GCM ciphertext | tag (16 bytes)
// The key is derived from the history key with HKDF-SHA256 (info "vellicor image files v1"),
// so the box's cipher and the image files never share a key; the magic is the additional
// authenticated data. A file that does not start with the magic is a plain image (older builds
// and encryption off wrote those) and is read as it is.
class ImageFileCipher {
 public:
  static constexpr std::array<char, 8> kMagic = {'V', 'E', 'L', 'L', 'I', 'M', 'G', '1'};
  static constexpr qsizetype kNonceSize = 12;
  static constexpr qsizetype kTagSize = 16;
  static constexpr qsizetype kOverhead = 8 + kNonceSize + kTagSize;

  explicit ImageFileCipher(const historykey::HistoryKey& historyKey);
  ~ImageFileCipher();
  ImageFileCipher(const ImageFileCipher&) = delete;
  ImageFileCipher& operator=(const ImageFileCipher&) = delete;

  // Whether bytes (a file's first bytes are enough) start with the magic.
  static bool isSealed(QByteArrayView bytes);

  // The sealed form of plain, with a fresh nonce. Throws std::runtime_error when the cipher
  // fails (it does not for any input size the process can hold).
  QByteArray seal(QByteArrayView plain) const;
  // The plain bytes of a sealed file; none when it is not sealed, cut, altered or sealed
  // under another key.
  std::optional<QByteArray> open(QByteArrayView sealed) const;

 private:
  std::array<std::uint8_t, 32> key_{};
};

}  // namespace vellicor::storedimages
