/*
 * Sends engine messages to a replaceable sink kept in a function-local static, or to standard
 * output when none is set. ScopedEngineLogSink swaps a sink in and restores the previous one on
 * destruction, so scopes must end in reverse order.
 */
#include "store/engine_log.h"

#include <cstdio>

namespace quillet {
namespace {

EngineLogSink& sink() {
  static EngineLogSink current;
  return current;
}

}  // namespace

void engineLog(std::string_view message) {
  if (sink()) {
    sink()(message);
    return;
  }
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The current sink is moved into previous_ before the new one is installed.
ScopedEngineLogSink::ScopedEngineLogSink(EngineLogSink sink_) : previous_(std::move(sink())) {
  sink() = std::move(sink_);
}

ScopedEngineLogSink::~ScopedEngineLogSink() {
  sink() = std::move(previous_);
}

std::string toString(LoggerLevel level) {
  switch (level) {
    case LoggerLevel::all:
      return "LoggerLevel.all";
    case LoggerLevel::info:
      return "LoggerLevel.info";
    case LoggerLevel::warning:
      return "LoggerLevel.warning";
    case LoggerLevel::off:
      return "LoggerLevel.off";
  }
  // Reached only for a value that matches no enumerator.
  return "";
}

}  // namespace quillet
