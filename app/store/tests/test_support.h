#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/engine_log.h"
#include "store/type_registry.h"

namespace quillet::test {

// "01 0a FF" -> bytes; spaces and commas are ignored.
std::vector<uint8_t> hex(std::string_view text);
// bytes -> "01 0A FF".
std::string hexOf(std::span<const uint8_t> bytes);
// The little-endian binary64 bytes of d, as hex text.
std::string f64(double d);

// A registry with the engine's internal adapters and its start-up adapters.
struct Registry : TypeRegistry {
  Registry();
};

// Collects the engine's log lines for the test's scope.
class LogCapture {
 public:
  LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  ScopedEngineLogSink sink_;
};

}  // namespace quillet::test
