#pragma once

namespace vellicor::clipboard {

// The settings that capture applies when it adds an entry (a view of the settings state).
struct CaptureSettings {
  bool ignoreImages = false;
  bool ignoreFiles = false;
  bool preserveFormatting = true;
  int historyDepth = 100;
  bool showNotifications = false;
};

inline constexpr int kMinHistoryDepth = 10;
inline constexpr int kMaxHistoryDepth = 10000;

}  // namespace vellicor::clipboard
