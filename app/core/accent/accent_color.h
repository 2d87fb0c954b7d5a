#pragma once

#include "core/settings/argb_color.h"
#include "ui/theme/argb.h"
#include "ui/theme/tonal_palette.h"

#include <functional>
#include <optional>

namespace vellicor::accent {

// Where the system's accent colour can come from, in the order asked. Each may throw or
// answer none; an empty function counts as none.
struct AccentColorSources {
  // The dynamic-colour source's core palette: its primary tonal palette.
  std::function<std::optional<theme::TonalPalette>()> corePalette;
  // The dynamic-colour source's system accent colour.
  std::function<std::optional<theme::Argb>()> dynamicAccentColor;
  // The system theme's accent colour.
  std::function<std::optional<theme::Argb>()> systemThemeAccentColor;
};

// The accent colour that seeds the scheme when the user chose no primary colour: tone 80 of
// the core palette's primary palette; else the primary of the (light, default) scheme seeded
// with the dynamic source's accent; else with the system theme's accent; else with
// theme::kFallbackAccentSeed (0xFF007AFF). A source that fails or answers no colour moves on to the
// next, so this never fails. Opaque.
settings::ArgbColor resolveAccentColor(const AccentColorSources& sources);

}  // namespace vellicor::accent
