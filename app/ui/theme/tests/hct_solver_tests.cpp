#include "ui/theme/color_math.h"
#include "ui/theme/hct.h"
#include "ui/theme/hct_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace vellicor::theme {
namespace {

std::string hex(Argb argb) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", argb);
  return text;
}

bool onGamutBoundary(Argb argb) {
  for (int channel : {redOf(argb), greenOf(argb), blueOf(argb)}) {
    if (channel == 0 || channel == 255) {
      return true;
    }
  }
  return false;
}

double hueDistance(double a, double b) {
  const double d = std::abs(a - b);
  return std::min(d, 360.0 - d);
}

// Every sRGB colour on a grid comes back exactly from its own hue, chroma and tone.
TEST(HctSolver, RoundTripsColoursOverTheCube) {
  for (int r = 0; r < 256; r += 5) {
    for (int g = 0; g < 256; g += 5) {
      for (int b = 0; b < 256; b += 5) {
        const Argb argb = argbFromRgb(r, g, b);
        const Hct hct = Hct::fromArgb(argb);
        ASSERT_EQ(hex(solveHct(hct.hue(), hct.chroma(), hct.tone())), hex(argb));
      }
    }
  }
}

// Requests over hue, chroma and tone: the tone is met, the hue kept, and a chroma is only
// lowered when the colour has reached the edge of the sRGB gamut.
TEST(HctSolver, MeetsRequestsOrStopsAtTheGamut) {
  for (double hue = 15; hue < 360; hue += 30) {
    for (double chroma = 0; chroma <= 120; chroma += 10) {
      for (double tone = 10; tone <= 90; tone += 10) {
        SCOPED_TRACE(testing::Message() << "h " << hue << " c " << chroma << " t " << tone);
        const Hct got = Hct::from(hue, chroma, tone);
        EXPECT_NEAR(got.tone(), tone, 0.5);
        EXPECT_LE(got.chroma(), chroma + 3.0);  // greys keep up to 2.9 (white's)
        if (chroma >= 10 && got.chroma() > 5) {
          EXPECT_LE(hueDistance(got.hue(), hue), 4.0);
        }
        if (got.chroma() < chroma - 2.5) {
          EXPECT_TRUE(onGamutBoundary(got.argb())) << hex(got.argb());
        }
      }
    }
  }
}

// A chroma beyond sRGB gives the most chromatic colour of that hue and tone: the same
// colour for any higher request, on the gamut's edge, and no in-gamut request beats it.
TEST(HctSolver, UnreachableChromaFallsBackToTheHighestReachable) {
  struct Case {
    double hue, tone;
  };
  const Case cases[] = {{27, 50}, {142, 85}, {282, 20}, {100, 95}, {209, 60}, {330, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "h " << c.hue << " t " << c.tone);
    const Argb limit = solveHct(c.hue, 200, c.tone);
    EXPECT_EQ(hex(solveHct(c.hue, 1000, c.tone)), hex(limit));
    EXPECT_EQ(hex(solveHct(c.hue, std::numeric_limits<double>::infinity(), c.tone)), hex(limit));
    EXPECT_TRUE(onGamutBoundary(limit)) << hex(limit);
    const Hct reached = Hct::fromArgb(limit);
    EXPECT_NEAR(reached.tone(), c.tone, 0.5);
    EXPECT_LE(hueDistance(reached.hue(), c.hue), 4.0);
    for (double chroma = 0; chroma < 200; chroma += 1) {
      ASSERT_LE(Hct::from(c.hue, chroma, c.tone).chroma(), reached.chroma() + 0.5) << chroma;
    }
  }
}

TEST(HctSolver, GreysAndOddInputs) {
  // No chroma, or a tone at either end, is the grey of that tone.
  EXPECT_EQ(hex(solveHct(120, 0, 50)), hex(argbFromLstar(50)));
  EXPECT_EQ(hex(solveHct(120, 80, 0)), hex(0xFF000000));
  EXPECT_EQ(hex(solveHct(120, 80, 100)), hex(0xFFFFFFFF));
  // Sanitised: tones clamp, negative chroma is none, hues wrap, NaN counts as 0.
  EXPECT_EQ(hex(solveHct(120, 80, -20)), hex(0xFF000000));
  EXPECT_EQ(hex(solveHct(120, 80, 250)), hex(0xFFFFFFFF));
  EXPECT_EQ(hex(solveHct(120, -30, 50)), hex(argbFromLstar(50)));
  EXPECT_EQ(hex(solveHct(-60, 40, 50)), hex(solveHct(300, 40, 50)));
  EXPECT_EQ(hex(solveHct(780, 40, 50)), hex(solveHct(60, 40, 50)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(hex(solveHct(nan, 40, 50)), hex(solveHct(0, 40, 50)));
  EXPECT_EQ(hex(solveHct(60, nan, 50)), hex(argbFromLstar(50)));
  EXPECT_EQ(hex(solveHct(60, 40, nan)), hex(0xFF000000));
}

}  // namespace
}  // namespace vellicor::theme
