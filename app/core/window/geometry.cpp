/*
 * Turns display reports into rectangles in the view's logical pixels: the docked pop-up bounds,
 * each display's rectangle for off-screen tests, and a device-pixel comparison of two rectangles.
 * Frame borders come in physical pixels and are divided by the device pixel ratio wherever they
 * meet logical values.
 */
#include "core/window/geometry.h"

#include <algorithm>
#include <cmath>

namespace vellicor::window {

FrameBorders FrameBorders::fromPacked(std::int64_t packed) {
  const auto bits = static_cast<std::uint64_t>(packed);
  // Each border is one byte taken by shifting and masking, so it lies in 0 to 255; the unsigned
  // cast keeps the shifts well defined for a negative packed value.
  return {static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
          static_cast<int>((bits >> 16) & 0xFF), static_cast<int>((bits >> 24) & 0xFF)};
}

double clampWindowWidth(double width) {
  if (!std::isfinite(width)) {
    return kDefaultWindowWidth;
  }
  return std::clamp(width, kMinWindowWidth, kMaxWindowWidth);
}

Rect dockedWindowBounds(const DisplayInfo& primary, double dpr, const FrameBorders& borders,
                        bool onRight, double width) {
  const double scale = primary.scaleFactor.value_or(dpr);
  const Size area = primary.visibleSize.value_or(primary.size);
  const Point position = primary.visiblePosition.value_or(Point{});
  // Display units to the view's logical pixels.
  const double k = scale / dpr;
  const double areaLeft = position.x * k;
  const double areaTop = position.y * k;
  const double areaWidth = area.width * k;
  const double areaHeight = area.height * k;

  const double w = std::min(width, areaWidth - (borders.left + borders.right) / dpr);
  // Docked right, the right invisible border lies past the area's edge: area 0 to 1000, w 400 and
  // a right border of 8 at dpr 1 give left 608 and right 1008.
  const double left =
      onRight ? areaLeft + areaWidth - w + borders.right / dpr : areaLeft - borders.left / dpr;
  // The top border is added: the visible frame starts below the invisible one.
  const double top = areaTop + borders.top / dpr;
  return {left, top, left + w, top + areaHeight + (borders.top + borders.bottom) / dpr};
}

double horizontalFrameInset(const FrameBorders& borders, double dpr) {
  return (borders.left + borders.right) / dpr;
}

Rect displayRectOf(const DisplayInfo& display, double primaryScale) {
  const double k = display.scaleFactor.value_or(primaryScale) / primaryScale;
  const Point position = display.visiblePosition.value_or(Point{});
  const double left = position.x * k;
  const double top = position.y * k;
  return {left, top, left + display.size.width * k, top + display.size.height * k};
}

bool isOffEveryDisplay(const Rect& r, const std::vector<DisplayInfo>& displays,
                       double primaryScale) {
  return std::none_of(displays.begin(), displays.end(), [&](const DisplayInfo& display) {
    const Rect d = displayRectOf(display, primaryScale);
    // Strict comparisons: a rectangle that only touches a display's edge counts as off that
    // display.
    return d.right > r.left && r.right > d.left && d.bottom > r.top && r.bottom > d.top;
  });
}

bool sameDevicePixels(const Rect& a, const Rect& b, double dpr) {
  const auto px = [dpr](double v) { return std::llround(v * dpr); };
  return px(a.left) == px(b.left) && px(a.top) == px(b.top) && px(a.right) == px(b.right) &&
         px(a.bottom) == px(b.bottom);
}

}  // namespace vellicor::window
