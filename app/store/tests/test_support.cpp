/*
 * Implements the shared test helpers: hex text to bytes and back, the byte image of a double, a
 * TypeRegistry preloaded with the engine's adapters, and a log capture that records engine log
 * lines while it lives.
 */
#include "test_support.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "store/builtin_adapters.h"

namespace quillet::test {

std::vector<uint8_t> hex(std::string_view text) {
  std::vector<uint8_t> out;
  int pending = -1;
  // Every character that is not a hex digit is skipped, not only spaces and commas; digits pair
  // into bytes in order, first digit high.
  for (const char c : text) {
    int v;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      v = c - 'A' + 10;
    } else {
      continue;
    }
    // pending holds the high nibble, -1 meaning none; "0a" gives 0*16+10 = 10.
    if (pending < 0) {
      pending = v;
    } else {
      out.push_back(static_cast<uint8_t>(pending * 16 + v));
      pending = -1;
    }
  }
  // A leftover high nibble means the digit count was odd.
  if (pending >= 0)
    throw std::invalid_argument("odd hex digit count");
  return out;
}

std::string hexOf(std::span<const uint8_t> bytes) {
  std::string out;
  // Room for two digits and the terminating NUL.
  char b[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(b, sizeof b, "%02X", bytes[i]);
    // A space goes before every byte but the first, so there is no trailing space.
    if (i)
      out += ' ';
    out += b;
  }
  return out;
}

std::string f64(double d) {
  uint8_t b[8];
  // Copies the eight bytes of d in host byte order.
  std::memcpy(b, &d, 8);
  return hexOf(b);
}

Registry::Registry() {
  // Internal adapters are registered before the start-up ones.
  registerInternalAdapters(*this);
  registerStartupAdapters(*this);
}

// lines_ is declared before sink_, so it exists before the sink can append and outlives the sink
// on destruction.
LogCapture::LogCapture() : sink_([this](std::string_view line) { lines_.emplace_back(line); }) {}

// Matches a substring anywhere in any captured line.
bool LogCapture::contains(std::string_view text) const {
  for (const auto& line : lines_) {
    if (line.find(text) != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace quillet::test
