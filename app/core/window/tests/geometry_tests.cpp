/*
 * Tests the geometry helpers and the slide easing. They cover unpacking frame borders, docking the
 * pop-up at an edge with border compensation and scale conversion, and clamping its width. They
 * also cover finding places off every display and comparing rects in device pixels. The easing is
 * checked at fixed slide ticks and against QEasingCurve. Inputs are built by workArea and most
 * results are compared exactly.
 */
#include "core/window/geometry.h"
#include "core/window/slide_easing.h"

#include <QEasingCurve>
#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellicor::window {
namespace {

// The work area is the given rectangle and the full height is 40 more, like a taskbar below it.
// scale may be nullopt for a display without one.
DisplayInfo workArea(double x, double y, double width, double height,
                     std::optional<double> scale = 1.0) {
  DisplayInfo d;
  d.scaleFactor = scale;
  d.size = {width, height + 40};
  d.visiblePosition = Point{x, y};
  d.visibleSize = Size{width, height};
  return d;
}

// Borders packed one byte per side, lowest byte first: 7, 0, 7, 7.
constexpr std::int64_t kBorders7070 = 7 | (0 << 8) | (7 << 16) | (7 << 24);

TEST(FrameBorders, UnpacksOneBytePerSide) {
  EXPECT_EQ(FrameBorders::fromPacked(kBorders7070), (FrameBorders{7, 0, 7, 7}));
  // The lowest byte, 03, comes first and the highest, FF, last, giving 3, 2, 1, 255.
  EXPECT_EQ(FrameBorders::fromPacked(0xFF010203LL), (FrameBorders{3, 2, 1, 255}));
  EXPECT_EQ(FrameBorders::fromPacked(0), FrameBorders{});
  // Bits above the four bytes are not borders.
  EXPECT_EQ(FrameBorders::fromPacked(0x1'0000'0001LL), (FrameBorders{1, 0, 0, 0}));
}

TEST(DockedWindowBounds, DocksAtEitherEdgeCompensatingTheBorders) {
  const DisplayInfo primary = workArea(0, 0, 1920, 1040);
  const FrameBorders borders = FrameBorders::fromPacked(kBorders7070);
  // Right-docked, the 400-pixel window ends at 1920 + 7, so the border lies past the work area's
  // edge. The bottom is 1040 + 7. Left-docked, it starts at -7.
  EXPECT_EQ(dockedWindowBounds(primary, 1.0, borders, true, 400), (Rect{1527, 0, 1927, 1047}));
  EXPECT_EQ(dockedWindowBounds(primary, 1.0, borders, false, 400), (Rect{-7, 0, 393, 1047}));
  // Two of the 7-pixel borders add up to 14. The slide's off-screen start moves by width + inset:
  // 1527 + 414 = 1941.
  EXPECT_EQ(horizontalFrameInset(borders, 1.0), 14);
  // Off-screen start of a right slide: moved by width + inset.
  EXPECT_EQ(dockedWindowBounds(primary, 1.0, borders, true, 400).movedBy(414).left, 1941);
}

TEST(DockedWindowBounds, CasesOfAreaScaleAndWidth) {
  struct Case {
    const char* name;
    DisplayInfo display;
    double dpr;
    FrameBorders borders;
    bool onRight;
    double width;
    Rect expected;
  };
  DisplayInfo noVisible;
  noVisible.scaleFactor = std::nullopt;
  noVisible.size = {1280, 800};
  // For "too wide", the 650 width is cut to the area less the inset, 600 - 14 = 586, ending at
  // 607. With no borders, the panel case is the work area's first 400 pixels. Without a work area
  // the full 1280 x 800 is used: 1280 - 400 = 880. The physical borders at DPR 2 land on the same
  // right edge, 1927, as at DPR 1.
  const Case cases[] = {
      {"too wide for the area",
       workArea(0, 0, 600, 1040),
       1.0,
       {7, 0, 7, 7},
       true,
       650,
       {21, 0, 607, 1047}},
      {"work area offset by a panel",
       workArea(64, 30, 1856, 1050),
       1.0,
       {},
       false,
       400,
       {64, 30, 464, 1080}},
      {"full size without a work area, scale from the view",
       noVisible,
       2.0,
       {},
       true,
       400,
       {880, 0, 1280, 800}},
      {"borders in physical pixels at DPR 2",
       workArea(0, 0, 1920, 1040, 2.0),
       2.0,
       {14, 2, 14, 14},
       true,
       400,
       {1527, 1, 1927, 1049}},
      // A primary display of scale 2 seen from a view of DPR 1: its units are doubled first,
      // so the right edge still meets the area's right edge.
      {"display scale differs from the view",
       workArea(0, 0, 960, 520, 2.0),
       1.0,
       {},
       true,
       400,
       {1520, 0, 1920, 1040}},
  };
  // The case name goes into the failure message to tell the cases apart.
  for (const Case& c : cases) {
    EXPECT_EQ(dockedWindowBounds(c.display, c.dpr, c.borders, c.onRight, c.width), c.expected)
        << c.name;
  }
}

// The limits are 280 and 650. NaN and infinity fall back to 400 instead of clamping, while 1e308
// is finite and clamps to 650.
TEST(ClampWindowWidth, KeepsTheLimitsAndRejectsNonNumbers) {
  EXPECT_EQ(clampWindowWidth(500), 500);
  EXPECT_EQ(clampWindowWidth(100), 280);
  EXPECT_EQ(clampWindowWidth(1e308), 650);
  EXPECT_EQ(clampWindowWidth(-5), 280);
  EXPECT_EQ(clampWindowWidth(std::numeric_limits<double>::quiet_NaN()), 400);
  EXPECT_EQ(clampWindowWidth(std::numeric_limits<double>::infinity()), 400);
}

TEST(SlideTarget, OffScreenPlaceOverlapsNoDisplayUnlessASecondDisplayIsThere) {
  const DisplayInfo primary = workArea(0, 0, 1920, 1040);
  // The right-docked 400-pixel window moved by its width spans 1920..2320, just past the primary.
  const Rect off = Rect{1520, 0, 1920, 1040}.movedBy(400);
  EXPECT_TRUE(isOffEveryDisplay(off, {primary}, 1.0));
  // Touching edges do not overlap.
  EXPECT_TRUE(isOffEveryDisplay(Rect{1920, 0, 2320, 1040}, {primary}, 1.0));
  DisplayInfo right = workArea(1920, 0, 1280, 1024);
  // A display starting at x = 1920 spans 1920..3200, which the 1920..2320 rect overlaps.
  EXPECT_FALSE(isOffEveryDisplay(off, {primary, right}, 1.0));
  // A display of scale 2 at (1200, 0) lies at 2400 in primary units: no overlap; at
  // (1000, 0) it starts at 2000 and overlaps.
  DisplayInfo scaled = workArea(1200, 0, 640, 512, 2.0);
  EXPECT_TRUE(isOffEveryDisplay(off, {primary, scaled}, 1.0));
  // Scale 2 seen from scale 1 doubles position and size: 1200 becomes 2400, 640 becomes 1280, and
  // the full height of 512 + 40 = 552 becomes 1104.
  EXPECT_EQ(displayRectOf(scaled, 1.0), (Rect{2400, 0, 3680, 1104}));
  scaled.visiblePosition = Point{1000, 0};
  EXPECT_FALSE(isOffEveryDisplay(off, {primary, scaled}, 1.0));
}

TEST(SameDevicePixels, ComparesRoundedDevicePixels) {
  const Rect a{1520, 0, 1920, 1040};
  // Offsets under half a pixel round away at DPR 1.
  EXPECT_TRUE(sameDevicePixels(a, Rect{1520.2, 0.1, 1919.8, 1040.3}, 1.0));
  EXPECT_FALSE(sameDevicePixels(a, Rect{1521, 0, 1920, 1040}, 1.0));
  // At DPR 1.5 a third of a logical pixel is half a device pixel.
  EXPECT_FALSE(sameDevicePixels(a, Rect{1520.4, 0, 1920, 1040}, 1.5));
}

TEST(SlideEasing, MatchesTheTimingCurvesAtTheSlideTicks) {
  // Ticks 1, 12 and 25 of a 400 ms slide at 16 ms.
  EXPECT_NEAR(kSlideInEasing.valueAt(16.0 / 400), 0.1129441267, 1e-9);
  EXPECT_NEAR(kSlideInEasing.valueAt(192.0 / 400), 0.8615335840, 1e-9);
  // The ends are returned exactly rather than computed, so progress 1 gives exactly 1.
  EXPECT_EQ(kSlideInEasing.valueAt(1.0), 1.0);
  EXPECT_NEAR(kSlideOutEasing.valueAt(16.0 / 400), 0.0042323944, 1e-9);
  EXPECT_NEAR(kSlideOutEasing.valueAt(192.0 / 400), 0.1318059161, 1e-9);
  EXPECT_EQ(kSlideOutEasing.valueAt(1.0), 1.0);
  EXPECT_EQ(kSlideInEasing.valueAt(0.0), 0.0);
  EXPECT_EQ(kSlideInEasing.valueAt(-1.0), 0.0);
  // NaN fails the t > 0 test and so maps to 0.
  EXPECT_EQ(kSlideInEasing.valueAt(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(SlideEasing, AgreesWithQtsBezierSplineAcrossTheCurve) {
  struct Curve {
    CubicBezierEasing ours;
    QPointF c1, c2;
  };
  const Curve curves[] = {{kSlideInEasing, {0.215, 0.61}, {0.355, 1.0}},
                          {kSlideOutEasing, {0.55, 0.055}, {0.675, 0.19}}};
  for (const Curve& curve : curves) {
    // A single BezierSpline segment from (0, 0) to (1, 1), with the same control points, builds
    // Qt's version of each curve.
    QEasingCurve qt(QEasingCurve::BezierSpline);
    qt.addCubicBezierSegment(curve.c1, curve.c2, QPointF(1, 1));
    double worst = 0;
    // 1001 evenly spaced samples, both ends included.
    for (int i = 0; i <= 1000; ++i) {
      const double t = i / 1000.0;
      worst = std::max(worst, std::abs(curve.ours.valueAt(t) - qt.valueForProgress(t)));
    }
    // Qt approximates the curve; it stays within 5e-5 of the exact solution.
    EXPECT_LT(worst, 5e-5);
  }
}

}  // namespace
}  // namespace vellicor::window
