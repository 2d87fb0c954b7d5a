#pragma once

#include "runner/common/geometry.h"

#include <cstdint>
#include <optional>

namespace vellicor::runner {

// The invisible borders between a window rectangle and its visible (DWM) frame, packed as
// byte 0 = left, 1 = top, 2 = right, 3 = bottom, each |difference| modulo 256. Always
// non-negative; above 0x7FFFFFFF (byte 3 >= 0x80) it needs 64 bits on the wire.
std::uint32_t packDwmBounds(const Rect& window, const Rect& frame);

// Origin that centres a window of `window`'s size in `work` (integer halves, rounded toward
// zero); clamped to the 32-bit range.
Point centeredOrigin(const Rect& work, const Rect& window);

// moveWindowNA: scale × x and scale × y, each truncated toward zero; none when a product is
// not a number or leaves the 32-bit range.
std::optional<Point> scaledWindowOrigin(double x, double y, double scale);

// Logical origin and size scaled by dpi / 96, truncated toward zero.
struct ScaledBounds {
  Point origin;
  Size size;
  friend bool operator==(const ScaledBounds&, const ScaledBounds&) = default;
};
ScaledBounds scaleForDpi(Point origin, Size size, std::uint32_t dpi);

// Frame insets from AdjustWindowRectEx applied to an empty rectangle: left and top negated.
Insets frameInsetsFromAdjustedRect(const Rect& adjusted);

// The non-client border kept by WM_NCCALCSIZE: MulDiv(1, dpi, 96), i.e. dpi / 96 rounded
// half away from zero.
std::int32_t nonClientBorderForDpi(std::uint32_t dpi);

// Where a point in client coordinates falls among the resize bands of the frame-inset width
// inside each edge. The values are the Win32 hit-test codes (HTLEFT ... HTBOTTOMRIGHT);
// none means "ask DefWindowProc".
enum class HitBand : std::int32_t {
  none = 0,
  left = 10,
  right = 11,
  top = 12,
  topLeft = 13,
  topRight = 14,
  bottom = 15,
  bottomLeft = 16,
  bottomRight = 17,
};
HitBand hitTestBand(Point client, const Rect& clientRect, const Insets& insets);

}  // namespace vellicor::runner
