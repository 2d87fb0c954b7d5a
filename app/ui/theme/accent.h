#pragma once

#include "ui/theme/argb.h"

#include <optional>

namespace vellicor::theme {

// The seed when neither a stored colour nor a system accent colour is known (blue grey).
inline constexpr Argb kDefaultSeed = 0xFF607D8B;
// The seed of the accent colour when the system offers none.
inline constexpr Argb kFallbackAccentSeed = 0xFF007AFF;

// The stored colour, else the system accent colour, else kDefaultSeed.
Argb seedColor(std::optional<Argb> stored, std::optional<Argb> systemAccent);

// Tone 80 of the tonal palette keyed by `color` (its own hue and chroma), opaque.
Argb tone80Of(Argb color);

// The primary of the light scheme generated from `seed` alone (the default derivation).
Argb schemePrimaryOf(Argb seed);

}  // namespace vellicor::theme
