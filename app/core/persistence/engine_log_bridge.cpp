/*
 * Routes the store engine's log lines to the "Quillet" logger. Lines that report damage or failure
 * go out at WARNING, each distinct line only once; every other line goes out at INFO each time it
 * arrives.
 */
#include "core/persistence/engine_log_bridge.h"

#include "core/logging/logger.h"

namespace vellicor::persistence {
namespace {

// The store's lines that report damage or a failure.
bool isWarning(const QString& line) {
  static const char* const kStarts[] = {"Recovering corrupted box.", "Dropped ",
                                        "Automatic compaction of box ", "Compacting the recovered",
                                        "Could not sync the folder"};
  if (line.contains(QLatin1String("WARNING"))) {
    return true;
  }
  for (const char* start : kStarts) {
    if (line.startsWith(QLatin1String(start))) {
      return true;
    }
  }
  return false;
}

}  // namespace

// warned_ is declared before sink_, so it exists before the sink can call forward and is still
// alive while the sink is torn down.
EngineLogBridge::EngineLogBridge() : sink_([this](std::string_view line) { forward(line); }) {}

void EngineLogBridge::forward(std::string_view line) {
  QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  logging::Logger& log = logging::Logger::named(QStringLiteral("Quillet"));
  if (!isWarning(text)) {
    log.info(text);
    return;
  }
  if (warned_.contains(text)) {
    return;
  }
  warned_.insert(text);
  if (text.startsWith(QLatin1String("WARNING: "))) {
    // Drops the nine-character "WARNING: " prefix, since the logger records the level itself.
    text = text.mid(9);
  }
  log.warning(text);
}

}  // namespace vellicor::persistence
