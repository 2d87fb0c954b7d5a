/*
 * Holds the process-wide logging state in one Root built on first use: the level threshold, the
 * listener that receives records, and each named logger. A log call compares its level with the
 * root level and hands the listener a LogRecord stamped with the current time.
 * ScopedRecordListener swaps in a listener and puts the previous one back when it is destroyed.
 */
#include "core/logging/logger.h"

#include <map>

namespace vellicor::logging {
namespace {

struct Root {
  Level level = Level::info;
  RecordListener listener = printLogRecord;
  std::map<QString, Logger> loggers;
};

Root& root() {
  static Root instance;
  return instance;
}

}  // namespace

Logger& Logger::named(const QString& name) {
  // try_emplace builds a logger only for a new name; map nodes never move, so the returned
  // reference stays valid as more names are added.
  return root().loggers.try_emplace(name, Key{}, name).first->second;
}

void Logger::info(const QString& message) {
  log(Level::info, message);
}

void Logger::warning(const QString& message, std::optional<QString> error,
                     std::optional<QString> stackTrace) {
  log(Level::warning, message, std::move(error), std::move(stackTrace));
}

void Logger::log(Level level, const QString& message, std::optional<QString> error,
                 std::optional<QString> stackTrace) {
  const Root& r = root();
  // A record below the root level, or one sent while no listener is set, is dropped.
  if (static_cast<int>(level) < static_cast<int>(r.level) || !r.listener) {
    return;
  }
  r.listener(LogRecord{level, message, name_, std::chrono::system_clock::now(), std::move(error),
                       std::move(stackTrace)});
}

void setRootLevel(Level level) {
  root().level = level;
}

Level rootLevel() {
  return root().level;
}

Level rootLevelForArguments(const QStringList& arguments) {
  const bool verbose =
      arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--verbose"));
  return verbose ? Level::all : Level::info;
}

void setRecordListener(RecordListener listener) {
  root().listener = std::move(listener);
}

ScopedRecordListener::ScopedRecordListener(RecordListener listener)
    : previous_(std::move(root().listener)) {
  root().listener = std::move(listener);
}

ScopedRecordListener::~ScopedRecordListener() {
  root().listener = std::move(previous_);
}

}  // namespace vellicor::logging
