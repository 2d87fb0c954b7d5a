/*
 * Turns key colours into the six tonal palettes of a scheme. Error uses fixed values; the others
 * take their hue from the primary key, with tertiary rotated, except that a neutral or
 * neutral-variant key, when present, supplies only the hue of its own palette while the chroma
 * stays fixed.
 */
#include "ui/theme/scheme_palettes.h"

#include "ui/theme/color_math.h"
#include "ui/theme/hct.h"

#include <algorithm>

namespace vellicor::theme {
namespace {

// A floor, not a fixed value: a primary key of chroma 60 keeps 60, one of chroma 30 is raised to
// 48.
constexpr double kPrimaryMinChroma = 48.0;
constexpr double kSecondaryChroma = 16.0;
constexpr double kTertiaryChroma = 24.0;
constexpr double kTertiaryHueRotation = 60.0;
constexpr double kErrorHue = 25.0;
constexpr double kErrorChroma = 84.0;
constexpr double kNeutralChroma = 4.0;
constexpr double kNeutralVariantChroma = 8.0;

}  // namespace

SchemePalettes SchemePalettes::fromKeys(const KeyColors& keys) {
  const Hct primary = Hct::fromArgb(keys.primary);
  const double neutralHue = keys.neutral ? Hct::fromArgb(*keys.neutral).hue() : primary.hue();
  const double neutralVariantHue =
      keys.neutralVariant ? Hct::fromArgb(*keys.neutralVariant).hue() : primary.hue();
  return SchemePalettes{
      TonalPalette(primary.hue(), std::max(primary.chroma(), kPrimaryMinChroma)),
      TonalPalette(primary.hue(), kSecondaryChroma),
      TonalPalette(sanitizeDegrees(primary.hue() + kTertiaryHueRotation), kTertiaryChroma),
      TonalPalette(kErrorHue, kErrorChroma),
      TonalPalette(neutralHue, kNeutralChroma),
      TonalPalette(neutralVariantHue, kNeutralVariantChroma),
  };
}

}  // namespace vellicor::theme
