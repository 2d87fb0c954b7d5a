/*
 * Pins the integer results of the window geometry helpers: DPI scaling, resize hit bands, frame
 * insets, non-client border width, centering, scaled origins and packed DWM border widths,
 * including the rounding direction and out-of-range input.
 */
#include "runner/common/window_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellicor::runner {
namespace {

TEST(WindowGeometry, DpiScalingOfOriginAndSize) {
  struct Case {
    std::uint32_t dpi;
    ScaledBounds expected;
  };
  const Case cases[] = {
      {96, {{10, 10}, {500, 600}}},    {144, {{15, 15}, {750, 900}}}, {120, {{12, 12}, {625, 750}}},
      {100, {{10, 10}, {520, 625}}},  // 10.41 -> 10, 520.8 -> 520: truncated
      {192, {{20, 20}, {1000, 1200}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    // Each value is multiplied by dpi and divided by 96, so 144 gives 1.5 times and 120 gives 1.25
    // times.
    EXPECT_EQ(scaleForDpi({10, 10}, {500, 600}, c.dpi), c.expected);
  }
  // A negative origin (a monitor left of the primary one) truncates toward zero.
  EXPECT_EQ(scaleForDpi({-10, -1}, {1, 1}, 144).origin, (Point{-15, -1}));
}

TEST(WindowGeometry, HitTestBands) {
  // A 500 x 600 client area with 8-pixel frame insets.
  const Rect client{0, 0, 500, 600};
  const Insets insets{8, 8, 8, 8};
  struct Case {
    Point point;
    HitBand band;
  };
  // With insets of 8 the right band starts at x 493 and the bottom band at y 593, since points
  // must exceed 500 - 8 and 600 - 8; x 8 and x 492 stay inside.
  const Case cases[] = {
      {{3, 3}, HitBand::topLeft},      {{497, 2}, HitBand::topRight},
      {{2, 595}, HitBand::bottomLeft}, {{499, 599}, HitBand::bottomRight},
      {{7, 300}, HitBand::left},       {{250, 7}, HitBand::top},
      {{493, 300}, HitBand::right},    {{250, 593}, HitBand::bottom},
      {{8, 300}, HitBand::none},       {{492, 592}, HitBand::none},
      {{250, 300}, HitBand::none},     {{-5, 300}, HitBand::left},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(hitTestBand(c.point, client, insets), c.band);
  }
  // Bands follow new insets (another DPI).
  EXPECT_EQ(hitTestBand({10, 300}, client, {12, 12, 12, 12}), HitBand::left);
}

TEST(WindowGeometry, FrameInsetsAndNonClientBorder) {
  EXPECT_EQ(frameInsetsFromAdjustedRect({-8, -8, 8, 8}), (Insets{8, 8, 8, 8}));
  EXPECT_EQ(frameInsetsFromAdjustedRect({-12, -10, 11, 9}), (Insets{12, 10, 11, 9}));
  // The width is (dpi + 48) / 96: 120 gives 168 / 96 = 1, and 240 gives 3.
  EXPECT_EQ(nonClientBorderForDpi(96), 1);
  EXPECT_EQ(nonClientBorderForDpi(120), 1);
  EXPECT_EQ(nonClientBorderForDpi(144), 2);  // 1.5 rounds up, as MulDiv does
  EXPECT_EQ(nonClientBorderForDpi(192), 2);
  EXPECT_EQ(nonClientBorderForDpi(240), 3);
}

TEST(WindowGeometry, CenteredOriginRoundsTowardZero) {
  // (1920 - 501) / 2 = 709 and (1040 - 601) / 2 = 219, with both halves dropped.
  EXPECT_EQ(centeredOrigin({0, 0, 1920, 1040}, {0, 0, 501, 601}), (Point{709, 219}));
  // A work area left of zero: (-1920 + 0 - 501) / 2 = -1210.5 -> -1210.
  EXPECT_EQ(centeredOrigin({-1920, 0, 0, 1080}, {0, 0, 501, 600}), (Point{-1210, 240}));
  // Extreme rectangles: computed in 64 bits and clamped instead of overflowing.
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(centeredOrigin({kMax, kMax, kMax, kMax}, {kMin, kMin, kMax, kMax}), (Point{0, 0}));
  EXPECT_EQ(centeredOrigin({kMin, 0, kMin, 0}, {0, 0, kMax, 0}), (Point{kMin, 0}));
}

TEST(WindowGeometry, ScaledWindowOrigin) {
  // 100.7 * 1.5 = 151.05 and 20.2 * 1.5 = 30.3 are truncated, not rounded.
  EXPECT_EQ(scaledWindowOrigin(100.7, 20.2, 1.5), (Point{151, 30}));
  EXPECT_EQ(scaledWindowOrigin(-0.9, -1.9, 1.0), (Point{0, -1}));
  EXPECT_EQ(scaledWindowOrigin(std::numeric_limits<double>::infinity(), 0, 1), std::nullopt);
  // 3e9 lies above the 32-bit maximum, so the origin is refused rather than clamped.
  EXPECT_EQ(scaledWindowOrigin(3e9, 0, 1), std::nullopt);
  EXPECT_EQ(scaledWindowOrigin(0, 0, std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(WindowGeometry, PackDwmBoundsIsNonNegative) {
  // Bytes from low to high hold the left, top, right and bottom differences: 7, 0, 7, 7.
  EXPECT_EQ(packDwmBounds({100, 50, 614, 707}, {107, 50, 607, 700}), 0x07070007u);
  // 300 - 45 = 255 fills the top byte.
  EXPECT_EQ(packDwmBounds({0, 0, 0, 300}, {0, 0, 0, 45}), 0xFF000000u);
  // Frames outside the window give the same absolute widths.
  EXPECT_EQ(packDwmBounds({10, 10, 20, 20}, {5, 5, 25, 25}), 0x05050505u);
}

}  // namespace
}  // namespace vellicor::runner
