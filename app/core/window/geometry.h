#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vellicor::window {

// Logical pixels of the application's view unless said otherwise.
struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  double width() const { return right - left; }
  double height() const { return bottom - top; }
  Size size() const { return {width(), height()}; }
  Rect movedBy(double dx) const { return {left + dx, top, right + dx, bottom}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// One display as the display-information service reports it, in its own logical pixels.
struct DisplayInfo {
  std::optional<double> scaleFactor;
  Size size;                             // the full display
  std::optional<Point> visiblePosition;  // the work area's top-left
  std::optional<Size> visibleSize;       // the work area's size
};

// The invisible borders between the window rectangle and its visible frame, in physical
// pixels, unpacked from getDwmBounds: byte 0 left, 1 top, 2 right, 3 bottom.
struct FrameBorders {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  static FrameBorders fromPacked(std::int64_t packed);
  friend bool operator==(const FrameBorders&, const FrameBorders&) = default;
};

// The pop-up's width limits and the width used when none is stored.
inline constexpr double kMinWindowWidth = 280;
inline constexpr double kMaxWindowWidth = 650;
inline constexpr double kDefaultWindowWidth = 400;

// A stored or requested width within the limits; a width that is not a finite number gives
// the default.
double clampWindowWidth(double width);

// The docked rectangle at the left or right edge of `primary`'s work area, full work-area
// height, `width` wide (at most the work area less the side borders). `dpr` is the view's
// device pixel ratio. The display's own units are converted to the view's logical pixels
// (factor scale / dpr) before anything is added, so every coordinate is in one unit.
Rect dockedWindowBounds(const DisplayInfo& primary, double dpr, const FrameBorders& borders,
                        bool onRight, double width);

// (left + right border) / dpr.
double horizontalFrameInset(const FrameBorders& borders, double dpr);

// A display's rectangle in the primary display's units: visible position (or 0, 0) and full
// size, scaled by (its scale, or primaryScale when it has none) / primaryScale.
Rect displayRectOf(const DisplayInfo& display, double primaryScale);

// True when r overlaps no display: a window at r is entirely off every screen.
bool isOffEveryDisplay(const Rect& r, const std::vector<DisplayInfo>& displays,
                       double primaryScale);

// Equal once every coordinate is rounded to whole device pixels.
bool sameDevicePixels(const Rect& a, const Rect& b, double dpr);

}  // namespace vellicor::window
