/*
 * Checks that resolveAccentColor takes the first source that answers, passing over empty, failing
 * and colourless sources, and that every result is opaque. Each case runs under SCOPED_TRACE, so a
 * failure names its case.
 */
#include "core/accent/accent_color.h"
#include "ui/theme/accent.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellicor::accent {
namespace {

using Palette = std::function<std::optional<theme::TonalPalette>()>;
using Colour = std::function<std::optional<theme::Argb>()>;

Colour answers(std::optional<theme::Argb> value) {
  return [value] { return value; };
}

Colour fails() {
  return []() -> std::optional<theme::Argb> { throw std::runtime_error("no portal"); };
}

TEST(ResolveAccentColor, TakesTheFirstSourceWithAColour) {
  // The expected colours are computed with schemePrimaryOf rather than written out, so they follow
  // the scheme's rules.
  const theme::Argb fallback = theme::schemePrimaryOf(0xFF007AFF);
  const theme::Argb kde = theme::schemePrimaryOf(0xFF3DAEE9);
  const theme::Argb portal = theme::schemePrimaryOf(0xFFE95420);
  const theme::TonalPalette palette = theme::TonalPalette::fromKey(0xFF6750A4);
  // In the core-palette case the dynamic source also answers, yet tone 80 must win; the
  // dynamic-accent case likewise shows the dynamic source beating the theme source.
  const struct {
    const char* name;
    Palette corePalette;
    Colour dynamicAccent;
    Colour themeAccent;
    theme::Argb expected;
  } cases[] = {
      {"no sources", {}, {}, {}, fallback},
      {"every source without a colour", [] { return std::optional<theme::TonalPalette>(); },
       answers(std::nullopt), answers(std::nullopt), fallback},
      {"every source failing",
       []() -> std::optional<theme::TonalPalette> { throw std::runtime_error("x"); }, fails(),
       fails(), fallback},
      {"core palette",
       [palette] { return std::optional(palette); },
       answers(0xFFE95420),
       {},
       palette.tone(80)},
      {"dynamic accent", {}, answers(0xFFE95420), answers(0xFF3DAEE9), portal},
      {"theme accent after a failing dynamic source", {}, fails(), answers(0xFF3DAEE9), kde},
      {"theme accent after an empty dynamic answer",
       {},
       answers(std::nullopt),
       answers(0xFF3DAEE9),
       kde},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const settings::ArgbColor colour =
        resolveAccentColor({c.corePalette, c.dynamicAccent, c.themeAccent});
    EXPECT_EQ(colour.argb, c.expected);
    // This includes the fallback and the palette tone.
    EXPECT_EQ(colour.alpha(), 255);
  }
  // Ties the expected fallback above to the library constant.
  EXPECT_EQ(fallback, theme::schemePrimaryOf(theme::kFallbackAccentSeed));
  EXPECT_NE(fallback, 0xFF007AFFu);  // the scheme's primary, not the seed itself
}

}  // namespace
}  // namespace vellicor::accent
