#pragma once

#include "store/engine_log.h"

#include <QSet>
#include <QString>

namespace vellicor::persistence {

// Sends the store's own lines to logger "Quillet" with time and level instead of bare lines on
// standard output: damage found, recovery and failed compactions at WARNING, each distinct line
// once for the process (a compaction that keeps failing is one line, not one per write); the
// rest at INFO. Installed for the object's lifetime; one at a time, UI thread only.
class EngineLogBridge {
 public:
  EngineLogBridge();
  EngineLogBridge(const EngineLogBridge&) = delete;
  EngineLogBridge& operator=(const EngineLogBridge&) = delete;

 private:
  void forward(std::string_view line);

  QSet<QString> warned_;
  quillet::ScopedEngineLogSink sink_;
};

}  // namespace vellicor::persistence
