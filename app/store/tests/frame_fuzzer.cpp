// Frame parsing and value reading over arbitrary bytes. The first byte picks the mode: bit 0
// parses with a cipher, bit 1 first rewrites every frame's checksum so that mutated frames
// reach key, value and cipher decoding; every input is also read as a run of values.
// Expected failures are QuilletError; anything else (a crash, a sanitizer report, another
// exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "store/aes_cipher.h"
#include "store/binary_reader.h"
#include "store/builtin_adapters.h"
#include "store/crc32.h"
#include "store/frame.h"
#include "store/quillet_error.h"

namespace {

struct Fixture {
  Fixture() : cipher(std::vector<uint8_t>(32, 0x42)) {
    quillet::registerInternalAdapters(registry);
    quillet::registerStartupAdapters(registry);
  }
  quillet::TypeRegistry registry;
  quillet::AesCipher cipher;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  if (size == 0)
    return 0;
  std::vector<uint8_t> copy(data + 1, data + size);
  const quillet::AesCipher* cipher = (data[0] & 1) ? &fixture.cipher : nullptr;
  if (data[0] & 2) {
    const uint32_t seed = cipher ? cipher->keyCrc() : 0;
    size_t at = 0;
    while (copy.size() - at >= 8) {
      uint32_t length;
      std::memcpy(&length, copy.data() + at, 4);
      if (length < 8 || length > copy.size() - at)
        break;
      const uint32_t crc = quillet::crc32(std::span(copy).subspan(at, length - 4), seed);
      std::memcpy(copy.data() + at + length - 4, &crc, 4);
      at += length;
    }
  }
  const std::span<const uint8_t> bytes(copy);
  try {
    size_t frames = 0;
    quillet::framesFromBytes(bytes, fixture.registry, cipher,
                             [&](quillet::Frame&& frame) { frames += frame.deleted ? 1 : 2; });
  } catch (const quillet::QuilletError&) {
  }
  try {
    quillet::BinaryReader reader(bytes, fixture.registry);
    while (reader.availableBytes() > 0) {
      quillet::Value value = reader.readValue();
      (void)value.toString();
    }
  } catch (const quillet::QuilletError&) {
  }
  return 0;
}
