#pragma once

#include <cstdint>

namespace vellicor::clipboard {

// The settings that capture applies when it adds an entry (a view of the settings state; the
// defaults are the settings' own).
struct CaptureSettings {
  bool ignoreImages = false;
  bool ignoreFiles = false;
  bool preserveFormatting = false;
  std::int64_t historyDepth = 200;  // as stored; settings::clampHistoryDepth when used
  bool showNotifications = true;
};

}  // namespace vellicor::clipboard
