/*
 * Chooses the theme seed colour in order of precedence and derives single colours from a colour
 * through the tonal palette and light-scheme code.
 */
#include "ui/theme/accent.h"

#include "ui/theme/color_scheme.h"
#include "ui/theme/tonal_palette.h"

namespace vellicor::theme {

Argb seedColor(std::optional<Argb> stored, std::optional<Argb> systemAccent) {
  return stored.value_or(systemAccent.value_or(kDefaultSeed));
}

Argb tone80Of(Argb color) {
  return TonalPalette::fromKey(color).tone(80);
}

Argb schemePrimaryOf(Argb seed) {
  return colorScheme(KeyColors::fromSeed(seed), Brightness::light).primary;
}

}  // namespace vellicor::theme
