/*
 * Picks the accent colour from a chain of optional sources; ask() turns an empty function or any
 * exception into no answer, so resolution always reaches the fallback seed.
 */
#include "core/accent/accent_color.h"

#include "ui/theme/accent.h"

namespace vellicor::accent {

namespace {

template <typename T>
std::optional<T> ask(const std::function<std::optional<T>()>& source) {
  if (!source) {
    return std::nullopt;
  }
  try {
    return source();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

settings::ArgbColor resolveAccentColor(const AccentColorSources& sources) {
  if (const auto palette = ask(sources.corePalette)) {
    // Alpha is forced to 0xFF so the colour is opaque.
    return {palette->tone(80) | 0xFF000000u};
  }
  if (const auto accent = ask(sources.dynamicAccentColor)) {
    return {theme::schemePrimaryOf(*accent)};
  }
  if (const auto accent = ask(sources.systemThemeAccentColor)) {
    return {theme::schemePrimaryOf(*accent)};
  }
  return {theme::schemePrimaryOf(theme::kFallbackAccentSeed)};
}

}  // namespace vellicor::accent
