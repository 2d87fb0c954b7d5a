#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillet {

// The engine's own output: each message printed unchanged on standard output, followed by a
// line break. The engine's level is info and never changes, so every message is printed.
void engineLog(std::string_view message);

using EngineLogSink = std::function<void(std::string_view)>;

// Replaces the output for a scope (tests) and restores the previous one.
class ScopedEngineLogSink {
 public:
  explicit ScopedEngineLogSink(EngineLogSink sink);
  ~ScopedEngineLogSink();
  ScopedEngineLogSink(const ScopedEngineLogSink&) = delete;
  ScopedEngineLogSink& operator=(const ScopedEngineLogSink&) = delete;

 private:
  EngineLogSink previous_;
};

enum class LoggerLevel { all, info, warning, off };
std::string toString(LoggerLevel level);

}  // namespace quillet
