#pragma once

#include <QString>

#include <optional>

namespace vellicor::settings {

enum class ThemeMode { system, light, dark };

// "system", "light" or "dark": the stored form of the theme_mode preference.
QString themeModeName(ThemeMode mode);
// The mode whose name equals the text exactly; none for any other text.
std::optional<ThemeMode> themeModeFromName(const QString& name);

}  // namespace vellicor::settings
