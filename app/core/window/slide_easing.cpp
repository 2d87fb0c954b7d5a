#include "core/window/slide_easing.h"

#include <cmath>

namespace vellicor::window {
namespace {

// One coordinate of the curve at parameter s, and its derivative.
double bezier(double s, double p1, double p2) {
  const double u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double s, double p1, double p2) {
  const double u = 1 - s;
  return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

}  // namespace

double CubicBezierEasing::parameterForX(double x) const {
  // Newton steps from s = x converge fast where the slope is steep; bisection covers the flat
  // stretches. x(s) grows monotonically because x1, x2 are in [0, 1].
  double s = x;
  for (int i = 0; i < 8; ++i) {
    const double error = bezier(s, x1_, x2_) - x;
    if (std::abs(error) < 1e-12) {
      return s;
    }
    const double slope = bezierSlope(s, x1_, x2_);
    if (std::abs(slope) < 1e-9) {
      break;
    }
    s -= error / slope;
    if (s < 0 || s > 1) {
      break;
    }
  }
  double low = 0;
  double high = 1;
  s = x;
  for (int i = 0; i < 60; ++i) {
    const double value = bezier(s, x1_, x2_);
    if (std::abs(value - x) < 1e-12) {
      break;
    }
    (value < x ? low : high) = s;
    s = (low + high) / 2;
  }
  return s;
}

double CubicBezierEasing::valueAt(double t) const {
  if (!(t > 0)) {
    return 0;
  }
  if (t >= 1) {
    return 1;
  }
  return bezier(parameterForX(t), y1_, y2_);
}

}  // namespace vellicor::window
