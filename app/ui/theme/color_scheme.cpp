/*
 * Builds a ColorScheme by taking each role's tone from one of six tonal palettes. kRoles gives
 * every role its palette, its light and dark tones and a pointer to the ColorScheme member it
 * fills, and colorScheme walks that table. Adding a role therefore means adding a member and a
 * row, which the static_assert checks by comparing sizes. themeSchemesForSeed builds the palettes
 * once and shares them between the light and the dark scheme.
 */
#include "ui/theme/color_scheme.h"

#include <array>

namespace vellicor::theme {
namespace {

using P = PaletteKind;
using S = ColorScheme;

// The standard Material 3 tones of the tonal scheme.
constexpr std::array kRoles{
    SchemeRole{"primary", P::primary, 40, 80, &S::primary},
    SchemeRole{"onPrimary", P::primary, 100, 20, &S::onPrimary},
    SchemeRole{"primaryContainer", P::primary, 90, 30, &S::primaryContainer},
    SchemeRole{"onPrimaryContainer", P::primary, 10, 90, &S::onPrimaryContainer},
    SchemeRole{"secondary", P::secondary, 40, 80, &S::secondary},
    SchemeRole{"onSecondary", P::secondary, 100, 20, &S::onSecondary},
    SchemeRole{"secondaryContainer", P::secondary, 90, 30, &S::secondaryContainer},
    SchemeRole{"onSecondaryContainer", P::secondary, 10, 90, &S::onSecondaryContainer},
    SchemeRole{"tertiary", P::tertiary, 40, 80, &S::tertiary},
    SchemeRole{"onTertiary", P::tertiary, 100, 20, &S::onTertiary},
    SchemeRole{"tertiaryContainer", P::tertiary, 90, 30, &S::tertiaryContainer},
    SchemeRole{"onTertiaryContainer", P::tertiary, 10, 90, &S::onTertiaryContainer},
    SchemeRole{"error", P::error, 40, 80, &S::error},
    SchemeRole{"onError", P::error, 100, 20, &S::onError},
    SchemeRole{"errorContainer", P::error, 90, 30, &S::errorContainer},
    SchemeRole{"onErrorContainer", P::error, 10, 90, &S::onErrorContainer},
    SchemeRole{"surface", P::neutral, 98, 6, &S::surface},
    SchemeRole{"onSurface", P::neutral, 10, 90, &S::onSurface},
    SchemeRole{"surfaceVariant", P::neutralVariant, 90, 30, &S::surfaceVariant},
    SchemeRole{"onSurfaceVariant", P::neutralVariant, 30, 80, &S::onSurfaceVariant},
    SchemeRole{"surfaceDim", P::neutral, 87, 6, &S::surfaceDim},
    SchemeRole{"surfaceBright", P::neutral, 98, 24, &S::surfaceBright},
    SchemeRole{"surfaceContainerLowest", P::neutral, 100, 4, &S::surfaceContainerLowest},
    SchemeRole{"surfaceContainerLow", P::neutral, 96, 10, &S::surfaceContainerLow},
    SchemeRole{"surfaceContainer", P::neutral, 94, 12, &S::surfaceContainer},
    SchemeRole{"surfaceContainerHigh", P::neutral, 92, 17, &S::surfaceContainerHigh},
    SchemeRole{"surfaceContainerHighest", P::neutral, 90, 22, &S::surfaceContainerHighest},
    SchemeRole{"outline", P::neutralVariant, 50, 60, &S::outline},
    SchemeRole{"outlineVariant", P::neutralVariant, 80, 30, &S::outlineVariant},
    SchemeRole{"inverseSurface", P::neutral, 20, 90, &S::inverseSurface},
    SchemeRole{"inverseOnSurface", P::neutral, 95, 20, &S::inverseOnSurface},
    SchemeRole{"inversePrimary", P::primary, 80, 40, &S::inversePrimary},
    SchemeRole{"shadow", P::neutral, 0, 0, &S::shadow},
    SchemeRole{"scrim", P::neutral, 0, 0, &S::scrim},
};

// Every member of ColorScheme but the brightness has its row.
static_assert(sizeof(ColorScheme) == sizeof(Brightness) + kRoles.size() * sizeof(Argb));

// neutralVariant, and any value outside the listed cases, ends at the final return, so every path
// returns a reference.
const TonalPalette& paletteOf(const SchemePalettes& palettes, PaletteKind kind) {
  switch (kind) {
    case P::primary:
      return palettes.primary;
    case P::secondary:
      return palettes.secondary;
    case P::tertiary:
      return palettes.tertiary;
    case P::error:
      return palettes.error;
    case P::neutral:
      return palettes.neutral;
    case P::neutralVariant:
      break;
  }
  return palettes.neutralVariant;
}

}  // namespace

// This returns a span over the static table, in declaration order; since the table lives for the
// whole program, the view never dangles.
std::span<const SchemeRole> schemeRoles() {
  return kRoles;
}

ColorScheme colorScheme(const SchemePalettes& palettes, Brightness brightness) {
  ColorScheme scheme;
  scheme.brightness = brightness;
  for (const SchemeRole& role : kRoles) {
    // For example, primary reads tone 40 of the primary palette when light and tone 80 when dark,
    // and shadow and scrim read tone 0 in both.
    const double tone = brightness == Brightness::light ? role.lightTone : role.darkTone;
    // Assigning through the member pointer means each row writes only its own field.
    scheme.*role.member = paletteOf(palettes, role.palette).tone(tone);
  }
  return scheme;
}

ColorScheme colorScheme(const KeyColors& keys, Brightness brightness) {
  // The palettes are rebuilt from the key colours on every call.
  return colorScheme(SchemePalettes::fromKeys(keys), brightness);
}

ThemeSchemes themeSchemesForSeed(Argb seed) {
  // The palettes are built once from forApp's key colours, and both schemes read them.
  const SchemePalettes palettes = SchemePalettes::fromKeys(KeyColors::forApp(seed));
  return {colorScheme(palettes, Brightness::light), colorScheme(palettes, Brightness::dark)};
}

}  // namespace vellicor::theme
