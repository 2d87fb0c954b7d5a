#pragma once

#include "ui/theme/argb.h"
#include "ui/theme/tonal_palette.h"

#include <optional>

namespace vellicor::theme {

// The key colours a scheme is made from. Only the primary key is required; a neutral or
// neutral-variant key, when given, supplies that palette's hue in place of the primary's.
struct KeyColors {
  Argb primary;
  std::optional<Argb> neutral;
  std::optional<Argb> neutralVariant;

  // The default derivation: every palette follows the seed.
  static KeyColors fromSeed(Argb seed) { return {seed, std::nullopt, std::nullopt}; }
  // The application's keys: primary = the seed, neutral and neutral-variant = opaque white,
  // no secondary, tertiary or error key.
  static KeyColors forApp(Argb seed) { return {seed, 0xFFFFFFFFu, 0xFFFFFFFFu}; }

  friend bool operator==(const KeyColors&, const KeyColors&) = default;
};

// The six tonal palettes of a Material 3 tonal scheme, with the standard chroma of each:
//   primary         hue of the primary key, chroma max(its chroma, 48)
//   secondary       hue of the primary key, chroma 16
//   tertiary        hue of the primary key + 60°, chroma 24
//   error           hue 25, chroma 84
//   neutral         hue of the neutral key (else the primary key), chroma 4
//   neutralVariant  hue of the neutral-variant key (else the primary key), chroma 8
// A key's chroma never raises or lowers the fixed chroma of the neutrals: a key only turns
// their hue.
struct SchemePalettes {
  TonalPalette primary;
  TonalPalette secondary;
  TonalPalette tertiary;
  TonalPalette error;
  TonalPalette neutral;
  TonalPalette neutralVariant;

  static SchemePalettes fromKeys(const KeyColors& keys);

  friend bool operator==(const SchemePalettes&, const SchemePalettes&) = default;
};

}  // namespace vellicor::theme
