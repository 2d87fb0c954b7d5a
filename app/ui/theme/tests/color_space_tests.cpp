#include "ui/theme/cam16.h"
#include "ui/theme/color_math.h"
#include "ui/theme/hct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace vellicor::theme {
namespace {

std::string hex(Argb argb) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", argb);
  return text;
}

// CIE L*a*b* (D65) of the sRGB primaries and white, as tabulated for sRGB in the colour
// science literature (Lindbloom's sRGB/D65 figures); the matrices differ in the fifth digit.
TEST(Lab, PrimariesMatchPublishedValues) {
  struct Case {
    Argb argb;
    double l, a, b;
  };
  const Case cases[] = {
      {0xFFFF0000, 53.2408, 80.0925, 67.2032},
      {0xFF00FF00, 87.7347, -86.1827, 83.1793},
      {0xFF0000FF, 32.2970, 79.1875, -107.8602},
      {0xFFFFFFFF, 100.0, 0.0, 0.0},
      {0xFF000000, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(hex(c.argb));
    const Vec3 lab = labFromArgb(c.argb);
    EXPECT_NEAR(lab[0], c.l, 0.01);
    EXPECT_NEAR(lab[1], c.a, 0.05);
    EXPECT_NEAR(lab[2], c.b, 0.05);
  }
}

TEST(Lab, RoundTripsOverTheCube) {
  for (int r = 0; r < 256; r += 17) {
    for (int g = 0; g < 256; g += 17) {
      for (int b = 0; b < 256; b += 17) {
        const Argb argb = argbFromRgb(r, g, b);
        ASSERT_EQ(hex(argbFromLab(labFromArgb(argb))), hex(argb));
      }
    }
  }
}

TEST(Lstar, ToneAndLuminanceAgree) {
  EXPECT_NEAR(yFromLstar(50.0), 18.4187, 1e-4);                        // mid grey
  EXPECT_NEAR(yFromLstar(8.0), 100.0 * 8.0 / (24389.0 / 27.0), 1e-9);  // linear part
  for (double lstar = 0.0; lstar <= 100.0; lstar += 0.5) {
    ASSERT_NEAR(lstarFromY(yFromLstar(lstar)), lstar, 1e-9);
  }
  // Greys: L* of the grey for a tone is the tone, within one 8-bit step.
  for (int tone = 0; tone <= 100; ++tone) {
    const Argb grey = argbFromLstar(tone);
    ASSERT_EQ(redOf(grey), blueOf(grey));
    ASSERT_EQ(redOf(grey), greenOf(grey));
    ASSERT_NEAR(lstarFromArgb(grey), tone, 0.5) << tone;
  }
  EXPECT_EQ(hex(argbFromLstar(0)), hex(0xFF000000));
  EXPECT_EQ(hex(argbFromLstar(100)), hex(0xFFFFFFFF));
}

TEST(Srgb, ChannelsRoundTripAndClamp) {
  for (int channel = 0; channel < 256; ++channel) {
    ASSERT_EQ(delinearized(linearized(channel)), channel);
  }
  EXPECT_EQ(delinearized(-5.0), 0);
  EXPECT_EQ(delinearized(150.0), 255);
  EXPECT_EQ(delinearized(std::nan("")), 0);
  EXPECT_EQ(hex(argbFromRgb(-3, 300, 7)), hex(0xFF00FF07));
}

// CAM16 under the standard viewing conditions: the reference colour-utilities test values
// for the sRGB primaries, white and black (h, C, J, M, s, Q).
TEST(Cam16, MatchesReferenceValues) {
  struct Case {
    Argb argb;
    double hue, chroma, j, m, s, q;
  };
  const Case cases[] = {
      {0xFFFF0000, 27.408, 113.357, 46.445, 89.494, 91.889, 105.988},
      {0xFF00FF00, 142.139, 108.410, 79.331, 85.587, 78.604, 138.520},
      {0xFF0000FF, 282.788, 87.230, 25.465, 68.867, 93.674, 78.481},
      {0xFFFFFFFF, 209.492, 2.869, 100.0, 2.265, 12.068, 155.521},
      {0xFF000000, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(hex(c.argb));
    const Cam16 cam = Cam16::fromArgb(c.argb);
    EXPECT_NEAR(cam.hue, c.hue, 0.001);
    EXPECT_NEAR(cam.chroma, c.chroma, 0.001);
    EXPECT_NEAR(cam.j, c.j, 0.001);
    EXPECT_NEAR(cam.m, c.m, 0.001);
    EXPECT_NEAR(cam.s, c.s, 0.001);
    EXPECT_NEAR(cam.q, c.q, 0.001);
  }
}

TEST(Cam16, JchRoundTripsOverTheCube) {
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) {
        const Argb argb = argbFromRgb(r, g, b);
        const Cam16 cam = Cam16::fromArgb(argb);
        const Cam16 back = Cam16::fromJch(cam.j, cam.chroma, cam.hue);
        ASSERT_EQ(hex(back.toArgb()), hex(argb));
        ASSERT_NEAR(back.jstar, cam.jstar, 1e-9);
        ASSERT_NEAR(back.astar, cam.astar, 1e-6);
        ASSERT_NEAR(back.bstar, cam.bstar, 1e-6);
      }
    }
  }
}

TEST(Hct, ReadsHueChromaAndToneOfAColour) {
  const Hct seed = Hct::fromArgb(0xFF6750A4);
  EXPECT_NEAR(seed.tone(), 40.0, 0.1);  // the baseline primary is tone 40 by design
  EXPECT_NEAR(seed.chroma(), Cam16::fromArgb(0xFF6750A4).chroma, 1e-12);
  EXPECT_NEAR(seed.hue(), Cam16::fromArgb(0xFF6750A4).hue, 1e-12);
  EXPECT_EQ(hex(seed.argb()), hex(0xFF6750A4));
  EXPECT_EQ(Hct::from(seed.hue(), seed.chroma(), seed.tone()), seed);
  // Alpha is not part of a colour's appearance.
  EXPECT_EQ(Hct::fromArgb(0x206750A4), seed);

  const Hct lighter = seed.withTone(80);
  EXPECT_NEAR(lighter.tone(), 80.0, 0.5);
  EXPECT_NEAR(lighter.hue(), seed.hue(), 1.0);
}

}  // namespace
}  // namespace vellicor::theme
