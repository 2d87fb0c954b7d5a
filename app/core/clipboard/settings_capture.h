#pragma once

#include "core/clipboard/capture_settings.h"
#include "core/settings/settings_state.h"

namespace vellicor::clipboard {

// The capture view of the settings, for CaptureServices::settings, e.g.
//   [&settings] { return captureSettingsOf(settings.value()); }
inline CaptureSettings captureSettingsOf(const settings::SettingsState& state) {
  return {.ignoreImages = state.ignoreImages,
          .ignoreFiles = state.ignoreFiles,
          .preserveFormatting = state.preserveFormatting,
          .historyDepth = state.historyDepth,
          .showNotifications = state.showNotifications};
}

}  // namespace vellicor::clipboard
