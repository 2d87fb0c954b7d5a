// Whole boxes over arbitrary box file bytes. The first byte picks the cipher (bit 0) and
// whether every frame's checksum is first made to match (bit 1), so mutated frames reach key
// and value decoding. The box is opened (a wrong-key refusal is the only expected failure),
// written to, compacted, closed and opened again: the write-back after recovery must read
// back exactly, with every key the first open saw. Anything else (a crash, a sanitizer report,
// an exception, a mismatch) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "store/aes_cipher.h"
#include "store/crc32.h"
#include "store/quillet_error.h"
#include "store/storage_engine.h"
#include "store/testing/memory_file_system.h"

namespace {

using quillet::Key;
using quillet::Value;

const std::filesystem::path kHome = "/fuzz";

std::map<std::string, std::string> contentsOf(quillet::Box& box) {
  std::map<std::string, std::string> contents;
  for (const Key& key : box.keys()) {
    // The string form: equal for equal bytes, also for NaN.
    contents[(key.isInt() ? "i" : "s") + key.toString()] = box.get(key).toString();
  }
  return contents;
}

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "finding: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  static const auto cipher = std::make_shared<quillet::AesCipher>(std::vector<uint8_t>(32, 0x42));
  const auto* boxCipher = (data[0] & 1) ? cipher.get() : nullptr;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (data[0] & 2) {
    const uint32_t seed = boxCipher ? boxCipher->keyCrc() : 0;
    size_t at = 0;
    while (bytes.size() - at >= 8) {
      uint32_t length;
      std::memcpy(&length, bytes.data() + at, 4);
      if (length < 8 || length > bytes.size() - at)
        break;
      const uint32_t crc = quillet::crc32(std::span(bytes).subspan(at, length - 4), seed);
      std::memcpy(bytes.data() + at + length - 4, &crc, 4);
      at += length;
    }
  }
  auto fs = std::make_shared<quillet::testing::MemoryFileSystem>();
  fs->setContents(kHome / "box.quillet", bytes);
  const std::shared_ptr<const quillet::AesCipher> openCipher =
      boxCipher ? cipher : std::shared_ptr<const quillet::AesCipher>();
  std::map<std::string, std::string> expected;
  {
    quillet::StorageEngine engine(fs);
    engine.initAtPath(kHome);
    std::shared_ptr<quillet::Box> box;
    try {
      box = engine.openBox("box", openCipher);
    } catch (const quillet::KeyMismatchError&) {
      if (fs->contents(kHome / "box.quillet") != bytes)
        finding("a refused open changed the file");
      return 0;
    }
    try {
      box->put("fuzz", Value("written after recovery"));
      box->putAll({{Key(7), Value(7)}, {Key("list"), Value::intList({1, 2, 3})}});
      const auto keys = box->keys();
      if (!keys.empty())
        box->deleteAll({keys.front()});
      box->compact();
    } catch (const quillet::QuilletError& e) {
      finding(std::string("a write failed: ") + e.what());
    }
    expected = contentsOf(*box);
    box->closeBox();
  }
  quillet::StorageEngine engine(fs);
  engine.initAtPath(kHome);
  try {
    auto box = engine.openBox("box", openCipher);
    if (contentsOf(*box) != expected)
      finding("the box reads back differently after writing");
  } catch (const quillet::QuilletError& e) {
    finding(std::string("the written box does not open: ") + e.what());
  }
  return 0;
}
