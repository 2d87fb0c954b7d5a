#pragma once

namespace vellicor::window {

// A cubic Bézier timing curve from (0, 0) to (1, 1) with control points (x1, y1), (x2, y2):
// at progress t it answers the y of the curve point whose x is t. x1 and x2 must lie in
// [0, 1] so that x grows with the curve parameter.
class CubicBezierEasing {
 public:
  constexpr CubicBezierEasing(double x1, double y1, double x2, double y2)
      : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

  // t is clamped to [0, 1]; the ends answer exactly 0 and 1.
  double valueAt(double t) const;

 private:
  double parameterForX(double x) const;

  double x1_, y1_, x2_, y2_;
};

// The slide's curves: in when showing, out when hiding.
inline constexpr CubicBezierEasing kSlideInEasing{0.215, 0.61, 0.355, 1.0};
inline constexpr CubicBezierEasing kSlideOutEasing{0.55, 0.055, 0.675, 0.19};

}  // namespace vellicor::window
