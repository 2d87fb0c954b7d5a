/*
 * Converts theme modes to and from their stored names. The reverse lookup tries each mode's name
 * in turn and accepts only an exact match.
 */
#include "core/settings/theme_mode.h"

namespace vellicor::settings {

QString themeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return "light";
    case ThemeMode::dark:
      return "dark";
    case ThemeMode::system:
      break;
  }
  return "system";
}

std::optional<ThemeMode> themeModeFromName(const QString& name) {
  for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
    if (themeModeName(mode) == name) {
      return mode;
    }
  }
  return std::nullopt;
}

}  // namespace vellicor::settings
