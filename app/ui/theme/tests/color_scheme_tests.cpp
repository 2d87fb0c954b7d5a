#include "ui/theme/accent.h"
#include "ui/theme/color_math.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/hct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor::theme {
namespace {

std::string hex(Argb argb) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", argb);
  return text;
}

Argb role(const ColorScheme& scheme, std::string_view name) {
  for (const SchemeRole& r : schemeRoles()) {
    if (r.name == name) {
      return scheme.*r.member;
    }
  }
  ADD_FAILURE() << "no role " << name;
  return 0;
}

int channelDistance(Argb a, Argb b) {
  return std::max({std::abs(redOf(a) - redOf(b)), std::abs(greenOf(a) - greenOf(b)),
                   std::abs(blueOf(a) - blueOf(b))});
}

double contrastRatio(Argb a, Argb b) {
  const double ya = xyzFromArgb(a)[1];
  const double yb = xyzFromArgb(b)[1];
  return (std::max(ya, yb) + 5.0) / (std::min(ya, yb) + 5.0);
}

struct RoleCase {
  std::string_view role;
  Argb light;
  Argb dark;
};

void expectRoles(const ThemeSchemes& schemes, const std::vector<RoleCase>& cases, int tolerance) {
  for (const RoleCase& c : cases) {
    SCOPED_TRACE(std::string(c.role));
    if (tolerance == 0) {
      EXPECT_EQ(hex(role(schemes.light, c.role)), hex(c.light));
      EXPECT_EQ(hex(role(schemes.dark, c.role)), hex(c.dark));
    } else {
      EXPECT_LE(channelDistance(role(schemes.light, c.role), c.light), tolerance)
          << hex(role(schemes.light, c.role)) << " vs " << hex(c.light);
      EXPECT_LE(channelDistance(role(schemes.dark, c.role), c.dark), tolerance)
          << hex(role(schemes.dark, c.role)) << " vs " << hex(c.dark);
    }
  }
}

ThemeSchemes defaultSchemes(Argb seed) {
  const KeyColors keys = KeyColors::fromSeed(seed);
  return {colorScheme(keys, Brightness::light), colorScheme(keys, Brightness::dark)};
}

// Reference: the test values of the reference colour utilities' tonal scheme (light and
// dark scheme of a seed, CorePalette chroma rules), exact.
TEST(ColorScheme, BaselineSeedMatchesReferenceGenerator) {
  expectRoles(defaultSchemes(0xFF6750A4),
              {
                  {"primary", 0xFF6750A4, 0xFFCFBCFF},
                  {"secondary", 0xFF625B71, 0xFFCBC2DB},
                  {"tertiary", 0xFF7E5260, 0xFFEFB8C8},
                  {"onSurface", 0xFF1C1B1E, 0xFFE6E1E6},
              },
              0);
  // That generation put the surface at tone 99 (light) and 10 (dark).
  const SchemePalettes palettes = SchemePalettes::fromKeys(KeyColors::fromSeed(0xFF6750A4));
  EXPECT_EQ(hex(palettes.neutral.tone(99)), hex(0xFFFFFBFF));
  EXPECT_EQ(hex(palettes.neutral.tone(10)), hex(0xFF1C1B1E));

  expectRoles(defaultSchemes(0xFF0000FF), {{"primary", 0xFF343DFF, 0xFFBEC2FF}}, 0);
}

// Reference: the Material 3 baseline scheme as published in the design documentation
// (2021 baseline, seed 0xFF6750A4). Those values were rounded by hand, so they may differ
// from the generator by one step per channel. The published error roles (0xFFB3261E …) were
// chosen by hand and are not generator output; the generator's are checked below.
TEST(ColorScheme, BaselineSeedMatchesPublishedBaseline) {
  expectRoles(defaultSchemes(0xFF6750A4),
              {
                  {"primary", 0xFF6750A4, 0xFFD0BCFF},
                  {"onPrimary", 0xFFFFFFFF, 0xFF381E72},
                  {"primaryContainer", 0xFFEADDFF, 0xFF4F378B},
                  {"onPrimaryContainer", 0xFF21005D, 0xFFEADDFF},
                  {"secondary", 0xFF625B71, 0xFFCCC2DC},
                  {"onSecondary", 0xFFFFFFFF, 0xFF332D41},
                  {"secondaryContainer", 0xFFE8DEF8, 0xFF4A4458},
                  {"onSecondaryContainer", 0xFF1D192B, 0xFFE8DEF8},
                  {"tertiary", 0xFF7D5260, 0xFFEFB8C8},
                  {"onTertiary", 0xFFFFFFFF, 0xFF492532},
                  {"tertiaryContainer", 0xFFFFD8E4, 0xFF633B48},
                  {"onTertiaryContainer", 0xFF31111D, 0xFFFFD8E4},
                  {"onSurface", 0xFF1C1B1F, 0xFFE6E1E5},
                  {"surfaceVariant", 0xFFE7E0EC, 0xFF49454F},
                  {"onSurfaceVariant", 0xFF49454F, 0xFFCAC4D0},
                  {"outline", 0xFF79747E, 0xFF938F99},
                  {"outlineVariant", 0xFFCAC4D0, 0xFF49454F},
                  {"inverseSurface", 0xFF313033, 0xFFE6E1E5},
                  {"inverseOnSurface", 0xFFF4EFF4, 0xFF313033},
                  {"inversePrimary", 0xFFD0BCFF, 0xFF6750A4},
                  {"shadow", 0xFF000000, 0xFF000000},
                  {"scrim", 0xFF000000, 0xFF000000},
              },
              1);
}

// Reference: the generator's error palette (hue 25, chroma 84), the same for every seed, as
// in every scheme the reference generator and its theme-export tool produce.
TEST(ColorScheme, ErrorRolesAreTheStandardErrorPalette) {
  const std::vector<RoleCase> error{
      {"error", 0xFFBA1A1A, 0xFFFFB4AB},
      {"onError", 0xFFFFFFFF, 0xFF690005},
      {"errorContainer", 0xFFFFDAD6, 0xFF93000A},
      {"onErrorContainer", 0xFF410002, 0xFFFFDAD6},
  };
  for (Argb seed : {0xFF6750A4u, 0xFF607D8Bu, 0xFF00FF00u}) {
    SCOPED_TRACE(hex(seed));
    expectRoles(themeSchemesForSeed(seed), error, 0);
  }
}

// Reference: the reference colour utilities' tonal-palette test of pure blue's hue and chroma.
TEST(TonalPalette, BlueMatchesReferenceGenerator) {
  const Hct blue = Hct::fromArgb(0xFF0000FF);
  const TonalPalette palette(blue.hue(), blue.chroma());
  const std::pair<int, Argb> tones[] = {
      {100, 0xFFFFFFFF}, {95, 0xFFF1EFFF}, {90, 0xFFE0E0FF}, {80, 0xFFBEC2FF},
      {70, 0xFF9DA3FF},  {60, 0xFF7C84FF}, {50, 0xFF5A64FF}, {40, 0xFF343DFF},
      {30, 0xFF0000EF},  {20, 0xFF0001AC}, {10, 0xFF00006E}, {0, 0xFF000000},
  };
  for (const auto& [tone, argb] : tones) {
    EXPECT_EQ(hex(palette.tone(tone)), hex(argb)) << "tone " << tone;
  }
  EXPECT_EQ(palette, TonalPalette::fromKey(0xFF0000FF));
}

TEST(TonalPalette, WhiteAndBlackKeysGiveGreys) {
  const TonalPalette black = TonalPalette::fromKey(0xFF000000);
  EXPECT_EQ(black.chroma(), 0.0);
  const TonalPalette white = TonalPalette::fromKey(0xFFFFFFFF);
  EXPECT_NEAR(white.hue(), 209.49, 0.01);
  EXPECT_NEAR(white.chroma(), 2.87, 0.01);  // CAM16 white is not fully adapted
  for (int tone = 0; tone <= 100; ++tone) {
    SCOPED_TRACE(tone);
    const Argb fromBlack = black.tone(tone);
    EXPECT_EQ(hex(fromBlack), hex(argbFromLstar(tone)));
    // White keeps CAM16 white's residual chroma, which darker greys lack: a faint cool cast
    // of at most three 8-bit steps between channels.
    const Argb fromWhite = white.tone(tone);
    EXPECT_LE(std::max({redOf(fromWhite), greenOf(fromWhite), blueOf(fromWhite)}) -
                  std::min({redOf(fromWhite), greenOf(fromWhite), blueOf(fromWhite)}),
              3)
        << hex(fromWhite);
    EXPECT_LE(channelDistance(fromWhite, argbFromLstar(tone)), 2) << hex(fromWhite);
  }
}

// The application's keys: neutral and neutral-variant = white, nothing for secondary,
// tertiary, error. White turns the neutrals to its own hue at their fixed chroma, so the
// surfaces no longer lean toward the seed and are the same cool grey for every seed; the
// other palettes are those of the default derivation.
TEST(ColorScheme, AppKeysMakeNeutralsIndependentOfTheSeed) {
  const double whiteHue = Hct::fromArgb(0xFFFFFFFF).hue();
  const ThemeSchemes reference = themeSchemesForSeed(0xFF6750A4);
  for (Argb seed : {0xFF6750A4u, 0xFF607D8Bu, 0xFF007AFFu, 0xFFFF0000u, 0xFFFFFF00u}) {
    SCOPED_TRACE(hex(seed));
    const SchemePalettes app = SchemePalettes::fromKeys(KeyColors::forApp(seed));
    const SchemePalettes plain = SchemePalettes::fromKeys(KeyColors::fromSeed(seed));
    EXPECT_EQ(app.neutral, TonalPalette(whiteHue, 4));
    EXPECT_EQ(app.neutralVariant, TonalPalette(whiteHue, 8));
    EXPECT_EQ(app.primary, plain.primary);
    EXPECT_EQ(app.secondary, plain.secondary);
    EXPECT_EQ(app.tertiary, plain.tertiary);
    EXPECT_EQ(app.error, plain.error);

    const ThemeSchemes schemes = themeSchemesForSeed(seed);
    for (const SchemeRole& r : schemeRoles()) {
      if (r.palette == PaletteKind::neutral || r.palette == PaletteKind::neutralVariant) {
        EXPECT_EQ(hex(schemes.light.*r.member), hex(reference.light.*r.member)) << r.name;
        EXPECT_EQ(hex(schemes.dark.*r.member), hex(reference.dark.*r.member)) << r.name;
      }
    }
  }
  // With the default derivation the baseline's surfaces are purple-tinted; with white keys not.
  EXPECT_EQ(hex(defaultSchemes(0xFF6750A4).light.surfaceContainerHighest), hex(0xFFE6E1E6));
  EXPECT_EQ(hex(reference.light.surfaceContainerHighest), hex(0xFFE1E3E3));
}

// Golden schemes of the default seed and the accent fallback seed with the application's
// keys: this generator's output, recorded after the reference checks above passed.
TEST(ColorScheme, DefaultAndFallbackSeedsAreStable) {
  const std::vector<RoleCase> neutrals{
      {"surface", 0xFFF8FAFA, 0xFF101415},
      {"onSurface", 0xFF191C1D, 0xFFE1E3E3},
      {"surfaceVariant", 0xFFDBE4E6, 0xFF3F484A},
      {"onSurfaceVariant", 0xFF3F484A, 0xFFBFC8CA},
      {"surfaceDim", 0xFFD8DADB, 0xFF101415},
      {"surfaceBright", 0xFFF8FAFA, 0xFF363A3A},
      {"surfaceContainerLowest", 0xFFFFFFFF, 0xFF0B0F0F},
      {"surfaceContainerLow", 0xFFF2F4F4, 0xFF191C1D},
      {"surfaceContainer", 0xFFECEEEF, 0xFF1D2021},
      {"surfaceContainerHigh", 0xFFE6E8E9, 0xFF272B2B},
      {"surfaceContainerHighest", 0xFFE1E3E3, 0xFF323536},
      {"outline", 0xFF6F797A, 0xFF899294},
      {"outlineVariant", 0xFFBFC8CA, 0xFF3F484A},
      {"inverseSurface", 0xFF2E3132, 0xFFE1E3E3},
      {"inverseOnSurface", 0xFFEFF1F1, 0xFF2E3132},
      {"shadow", 0xFF000000, 0xFF000000},
      {"scrim", 0xFF000000, 0xFF000000},
  };
  expectRoles(themeSchemesForSeed(kDefaultSeed),
              {
                  {"primary", 0xFF006783, 0xFF65D3FF},
                  {"onPrimary", 0xFFFFFFFF, 0xFF003546},
                  {"primaryContainer", 0xFFBDE9FF, 0xFF004D64},
                  {"onPrimaryContainer", 0xFF001F2A, 0xFFBDE9FF},
                  {"secondary", 0xFF4D616C, 0xFFB4CAD6},
                  {"onSecondary", 0xFFFFFFFF, 0xFF1F333C},
                  {"secondaryContainer", 0xFFD0E6F2, 0xFF354A53},
                  {"onSecondaryContainer", 0xFF081E27, 0xFFD0E6F2},
                  {"tertiary", 0xFF5D5B7D, 0xFFC6C2EA},
                  {"onTertiary", 0xFFFFFFFF, 0xFF2E2D4D},
                  {"tertiaryContainer", 0xFFE3DFFF, 0xFF454364},
                  {"onTertiaryContainer", 0xFF191836, 0xFFE3DFFF},
                  {"inversePrimary", 0xFF65D3FF, 0xFF006783},
              },
              0);
  expectRoles(themeSchemesForSeed(kFallbackAccentSeed),
              {
                  {"primary", 0xFF005BC1, 0xFFADC6FF},
                  {"onPrimary", 0xFFFFFFFF, 0xFF002E69},
                  {"primaryContainer", 0xFFD8E2FF, 0xFF004493},
                  {"onPrimaryContainer", 0xFF001A41, 0xFFD8E2FF},
                  {"secondary", 0xFF565E71, 0xFFBFC6DC},
                  {"onSecondary", 0xFFFFFFFF, 0xFF293041},
                  {"secondaryContainer", 0xFFDBE2F9, 0xFF3F4759},
                  {"onSecondaryContainer", 0xFF141B2C, 0xFFDBE2F9},
                  {"tertiary", 0xFF715573, 0xFFDEBCDF},
                  {"onTertiary", 0xFFFFFFFF, 0xFF402843},
                  {"tertiaryContainer", 0xFFFBD7FC, 0xFF583E5B},
                  {"onTertiaryContainer", 0xFF29132D, 0xFFFBD7FC},
                  {"inversePrimary", 0xFFADC6FF, 0xFF005BC1},
              },
              0);
  expectRoles(themeSchemesForSeed(kDefaultSeed), neutrals, 0);
  expectRoles(themeSchemesForSeed(kFallbackAccentSeed), neutrals, 0);
}

// For any seed, each role sits at its tone and each content colour reads on its container.
TEST(ColorScheme, EverySeedGivesItsTonesAndReadablePairs) {
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {"primary", "onPrimary"},
      {"primaryContainer", "onPrimaryContainer"},
      {"secondary", "onSecondary"},
      {"secondaryContainer", "onSecondaryContainer"},
      {"tertiary", "onTertiary"},
      {"tertiaryContainer", "onTertiaryContainer"},
      {"error", "onError"},
      {"errorContainer", "onErrorContainer"},
      {"surface", "onSurface"},
      {"surfaceContainerHighest", "onSurfaceVariant"},
      {"inverseSurface", "inverseOnSurface"},
  };
  for (Argb seed : {0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu, 0xFF00FF00u, 0xFF010101u, 0xFFFFFFFFu,
                    0xFF808080u, 0xFFFF0000u, 0x00123456u}) {
    SCOPED_TRACE(hex(seed));
    const ThemeSchemes schemes = themeSchemesForSeed(seed);
    for (const ColorScheme* scheme : {&schemes.light, &schemes.dark}) {
      const bool light = scheme->brightness == Brightness::light;
      for (const SchemeRole& r : schemeRoles()) {
        const Argb argb = scheme->*r.member;
        EXPECT_EQ(alphaOf(argb), 255) << r.name;
        EXPECT_NEAR(lstarFromArgb(argb), light ? r.lightTone : r.darkTone, 0.5) << r.name;
      }
      for (const auto& [back, front] : pairs) {
        EXPECT_GE(contrastRatio(role(*scheme, back), role(*scheme, front)), 4.5)
            << back << " / " << front << (light ? " light" : " dark");
      }
    }
  }
  EXPECT_EQ(themeSchemesForSeed(0x006750A4), themeSchemesForSeed(0xFF6750A4));  // alpha ignored
  EXPECT_EQ(themeSchemesForSeed(kDefaultSeed).dark.brightness, Brightness::dark);
}

TEST(Accent, SeedChoiceToneEightyAndSchemePrimary) {
  EXPECT_EQ(hex(seedColor(0xFF112233, 0xFF445566)), hex(0xFF112233));
  EXPECT_EQ(hex(seedColor(std::nullopt, 0xFF445566)), hex(0xFF445566));
  EXPECT_EQ(hex(seedColor(std::nullopt, std::nullopt)), hex(0xFF607D8B));

  // Tone 80 keeps the key's own hue and chroma (the baseline key gives the dark primary).
  EXPECT_EQ(hex(tone80Of(0xFF6750A4)), hex(0xFFCFBCFF));
  EXPECT_EQ(hex(tone80Of(0xFF0000FF)), hex(0xFFBEC2FF));
  EXPECT_NEAR(lstarFromArgb(tone80Of(0xFF00FF00)), 80.0, 0.5);

  EXPECT_EQ(hex(schemePrimaryOf(0xFF6750A4)), hex(0xFF6750A4));
  EXPECT_EQ(hex(schemePrimaryOf(kFallbackAccentSeed)), hex(0xFF005BC1));
}

}  // namespace
}  // namespace vellicor::theme
