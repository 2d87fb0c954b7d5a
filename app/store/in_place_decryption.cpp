#include "store/in_place_decryption.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/aes_cipher.h"
#include "store/binary_reader.h"

namespace quillet {
namespace {

// Wipes plain bytes when the scope ends, unless they were kept. Not copyable.
struct Wipe {
  Wipe(uint8_t* b, size_t n) : bytes(b), size(n) {}
  Wipe(const Wipe&) = delete;
  Wipe& operator=(const Wipe&) = delete;
  uint8_t* bytes;
  size_t size;
  ~Wipe() {
    if (bytes)
      std::memset(bytes, 0, size);
  }
};

}  // namespace

Value InPlaceDecryption::read(std::span<const uint8_t> stored, const AesCipher& cipher,
                              const TypeRegistry& registry) {
  const auto* begin = file_.data();
  if (stored.data() < begin || stored.data() + stored.size() > begin + file_.size())
    return decryptAndRead(stored, cipher, registry);
  const std::span<uint8_t> at =
      file_.subspan(static_cast<size_t>(stored.data() - begin), stored.size());
  // The plain bytes stand after the IV; on an error, whatever was decrypted is wiped. (Fewer
  // than 32 bytes are refused before any is written.)
  Wipe wipe{at.size() >= 32 ? at.data() + 16 : nullptr, at.size() >= 32 ? at.size() - 16 : 0};
  const size_t plainSize = cipher.decryptInPlace(at);
  BinaryReader reader(at.subspan(16, plainSize), registry, owner_);
  // The buffer's holders besides the values this read makes: its owner, this and the reader.
  const long holders = owner_.use_count();
  Value value = reader.readValue();
  if (owner_.use_count() > holders)
    wipe.bytes = nullptr;  // the value shares its plain bytes: they stay
  return value;
}

Value decryptAndRead(std::span<const uint8_t> stored, const AesCipher& cipher,
                     const TypeRegistry& registry) {
  // One buffer for the plain bytes of every such value this thread reads; values copy.
  thread_local std::vector<uint8_t> plain;
  if (plain.size() < stored.size())
    plain.resize(std::max(stored.size(), 2 * plain.size()));
  Wipe wipe{plain.data(), stored.size()};
  const size_t plainSize = cipher.decryptValue(stored, plain.data());
  BinaryReader reader({plain.data(), plainSize}, registry);
  return reader.readValue();
}

}  // namespace quillet
