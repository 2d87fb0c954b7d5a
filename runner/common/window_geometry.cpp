/*
 * Integer geometry for window placement: sums and products are formed in 64 bits and clamped to
 * the 32-bit range, and doubles are truncated toward zero, with non-finite or out-of-range results
 * refused.
 */
#include "runner/common/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellicor::runner {
namespace {

constexpr std::int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

std::uint32_t borderByte(std::int64_t a, std::int64_t b) {
  // The absolute difference makes the argument order irrelevant; the modulo keeps only the low
  // byte, so 300 becomes 44.
  const std::int64_t difference = a > b ? a - b : b - a;
  return static_cast<std::uint32_t>(difference % 256);
}

std::int32_t clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp(value, kMin32, kMax32));
}

std::optional<std::int32_t> truncate32(double value) {
  if (!std::isfinite(value)) {
    return std::nullopt;
  }
  const double truncated = std::trunc(value);
  // The range is checked after truncation, so -2147483648.9 truncates to the minimum and is
  // accepted.
  if (truncated < static_cast<double>(kMin32) || truncated > static_cast<double>(kMax32)) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(truncated);
}

std::int32_t scale(std::int32_t value, std::uint32_t dpi) {
  // Integer division truncates toward zero, so 500 at 100 dpi gives 52000 / 96 = 520.
  return clamp32(std::int64_t{value} * dpi / 96);
}

}  // namespace

std::uint32_t packDwmBounds(const Rect& window, const Rect& frame) {
  // Shifts bind tighter than |, so each byte is moved into place before the four are combined.
  return borderByte(frame.left, window.left) | borderByte(frame.top, window.top) << 8 |
         borderByte(window.right, frame.right) << 16 |
         borderByte(window.bottom, frame.bottom) << 24;
}

Point centeredOrigin(const Rect& work, const Rect& window) {
  return {clamp32((std::int64_t{work.left} + work.right - window.width()) / 2),
          clamp32((std::int64_t{work.top} + work.bottom - window.height()) / 2)};
}

std::optional<Point> scaledWindowOrigin(double x, double y, double factor) {
  const auto px = truncate32(factor * x);
  const auto py = truncate32(factor * y);
  if (!px || !py) {
    return std::nullopt;
  }
  return Point{*px, *py};
}

ScaledBounds scaleForDpi(Point origin, Size size, std::uint32_t dpi) {
  return {{scale(origin.x, dpi), scale(origin.y, dpi)},
          {scale(size.width, dpi), scale(size.height, dpi)}};
}

Insets frameInsetsFromAdjustedRect(const Rect& adjusted) {
  // Left and top are negated in 64 bits because negating the 32-bit minimum would overflow; right
  // and bottom pass unchanged.
  return {clamp32(-std::int64_t{adjusted.left}), clamp32(-std::int64_t{adjusted.top}),
          adjusted.right, adjusted.bottom};
}

std::int32_t nonClientBorderForDpi(std::uint32_t dpi) {
  // Adding 48, half of 96, rounds halves up: 144 gives 192 / 96 = 2.
  return clamp32((std::int64_t{dpi} + 48) / 96);
}

HitBand hitTestBand(Point client, const Rect& clientRect, const Insets& insets) {
  // The left and top bands are measured from coordinate 0, not from clientRect's left and top, so
  // any negative point lies in them.
  const bool left = client.x < insets.left;
  const bool top = client.y < insets.top;
  const bool right = std::int64_t{client.x} > std::int64_t{clientRect.right} - insets.right;
  const bool bottom = std::int64_t{client.y} > std::int64_t{clientRect.bottom} - insets.bottom;
  // Corners are checked before edges, so a point in two bands takes the corner.
  if (top && left) {
    return HitBand::topLeft;
  }
  if (top && right) {
    return HitBand::topRight;
  }
  if (bottom && left) {
    return HitBand::bottomLeft;
  }
  if (bottom && right) {
    return HitBand::bottomRight;
  }
  if (left) {
    return HitBand::left;
  }
  if (top) {
    return HitBand::top;
  }
  if (right) {
    return HitBand::right;
  }
  if (bottom) {
    return HitBand::bottom;
  }
  return HitBand::none;
}

}  // namespace vellicor::runner
