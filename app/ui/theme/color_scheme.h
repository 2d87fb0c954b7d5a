#pragma once

#include "ui/theme/argb.h"
#include "ui/theme/scheme_palettes.h"

#include <span>
#include <string_view>

namespace vellicor::theme {

enum class Brightness { light, dark };

// The Material 3 colour roles of one brightness. All colours are opaque.
struct ColorScheme {
  Brightness brightness = Brightness::light;

  Argb primary = 0;
  Argb onPrimary = 0;
  Argb primaryContainer = 0;
  Argb onPrimaryContainer = 0;
  Argb secondary = 0;
  Argb onSecondary = 0;
  Argb secondaryContainer = 0;
  Argb onSecondaryContainer = 0;
  Argb tertiary = 0;
  Argb onTertiary = 0;
  Argb tertiaryContainer = 0;
  Argb onTertiaryContainer = 0;
  Argb error = 0;
  Argb onError = 0;
  Argb errorContainer = 0;
  Argb onErrorContainer = 0;
  Argb surface = 0;
  Argb onSurface = 0;
  Argb surfaceVariant = 0;
  Argb onSurfaceVariant = 0;
  Argb surfaceDim = 0;
  Argb surfaceBright = 0;
  Argb surfaceContainerLowest = 0;
  Argb surfaceContainerLow = 0;
  Argb surfaceContainer = 0;
  Argb surfaceContainerHigh = 0;
  Argb surfaceContainerHighest = 0;
  Argb outline = 0;
  Argb outlineVariant = 0;
  Argb inverseSurface = 0;
  Argb inverseOnSurface = 0;
  Argb inversePrimary = 0;
  Argb shadow = 0;
  Argb scrim = 0;

  friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

enum class PaletteKind { primary, secondary, tertiary, error, neutral, neutralVariant };

// One role: its name (as the member's), the palette it is taken from, its standard Material 3
// tone in each brightness, and the member it fills.
struct SchemeRole {
  std::string_view name;
  PaletteKind palette;
  double lightTone;
  double darkTone;
  Argb ColorScheme::*member;
};

// Every role of ColorScheme, in member order.
std::span<const SchemeRole> schemeRoles();

ColorScheme colorScheme(const SchemePalettes& palettes, Brightness brightness);
ColorScheme colorScheme(const KeyColors& keys, Brightness brightness);

// Both brightnesses of the application's scheme for a seed (KeyColors::forApp).
struct ThemeSchemes {
  ColorScheme light;
  ColorScheme dark;

  friend bool operator==(const ThemeSchemes&, const ThemeSchemes&) = default;
};
ThemeSchemes themeSchemesForSeed(Argb seed);

}  // namespace vellicor::theme
