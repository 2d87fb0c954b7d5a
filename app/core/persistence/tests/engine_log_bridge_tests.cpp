/*
 * Checks that lines the store engine logs while an EngineLogBridge is alive reach the logger named
 * Quillet, with their level, and that a repeated failure is reported only once.
 */
#include "core/logging/logger.h"
#include "core/persistence/engine_log_bridge.h"

#include <gtest/gtest.h>

namespace vellicor::persistence {
namespace {

// Six engine lines give four records: the three identical compaction failures become one warning,
// and a leading "WARNING: " prefix is removed from the message while the record becomes a warning.
TEST(EngineLogBridge, StoreLinesReachTheNamedLoggerWithTheirLevelOncePerCause) {
  QStringList records;
  // Each record is flattened to a level letter, the logger name and the message, so the whole
  // sequence compares with one list.
  logging::ScopedRecordListener listener([&](const logging::LogRecord& r) {
    records.append(QString(r.level == logging::Level::warning ? "W " : "I ") + r.loggerName + ": " +
                   r.message);
  });
  EngineLogBridge bridge;
  quillet::engineLog("Restoring compacted file.");
  for (int i = 0; i < 3; ++i) {
    quillet::engineLog(
        "Automatic compaction of box \"history_enc\" failed: FileSystemError: no space");
  }
  quillet::engineLog("Recovering corrupted box.");
  quillet::engineLog("WARNING: Skipping the frame at offset 7 of b.quillet, which cannot be read");
  EXPECT_EQ(records,
            QStringList({"I Quillet: Restoring compacted file.",
                         "W Quillet: Automatic compaction of box \"history_enc\" failed: "
                         "FileSystemError: no space",
                         "W Quillet: Recovering corrupted box.",
                         "W Quillet: Skipping the frame at offset 7 of b.quillet, which cannot be "
                         "read"}));
}

}  // namespace
}  // namespace vellicor::persistence
