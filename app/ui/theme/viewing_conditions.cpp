/*
 * Computes the CAM16 viewing-condition constants from a white point, adapting luminance,
 * background L*, surround and discount flag, and caches one standard set. The white is mapped into
 * cone space first, then the surround, adaptation, luminance and background terms are derived. The
 * white's achromatic response comes last because it needs all of them.
 */
#include "ui/theme/viewing_conditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellicor::theme {

ViewingConditions ViewingConditions::make(const Vec3& whitePoint, double adaptingLuminance,
                                          double backgroundLstar, double surround,
                                          bool discountingIlluminant) {
  const Vec3& xyz = whitePoint;
  const double rW = kM16[0][0] * xyz[0] + kM16[0][1] * xyz[1] + kM16[0][2] * xyz[2];
  const double gW = kM16[1][0] * xyz[0] + kM16[1][1] * xyz[1] + kM16[1][2] * xyz[2];
  const double bW = kM16[2][0] * xyz[0] + kM16[2][1] * xyz[1] + kM16[2][2] * xyz[2];

  const double f = 0.8 + surround / 10.0;
  // This is linear between surround levels: f 0.8 gives c 0.525, 0.9 gives 0.59 and 1.0 gives
  // 0.69, so the average surround 2 gives f 1.0 and c 0.69.
  const double c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                            : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
  double d = discountingIlluminant
                 ? 1.0
                 : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
  d = std::clamp(d, 0.0, 1.0);
  const double nc = f;
  // With d at 1, each factor is 100 over the white's cone response, so the adapted white reads 100
  // in every channel; d at 0 leaves the channels unscaled.
  const Vec3 rgbD{d * (100.0 / rW) + 1.0 - d, d * (100.0 / gW) + 1.0 - d,
                  d * (100.0 / bW) + 1.0 - d};

  const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
  const double k4 = k * k * k * k;
  const double k4F = 1.0 - k4;
  const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
  const double n = yFromLstar(backgroundLstar) / whitePoint[1];
  const double z = 1.48 + std::sqrt(n);
  const double nbb = 0.725 / std::pow(n, 0.2);
  const double ncb = nbb;

  auto adapted = [fl](double factor, double cone) {
    const double af = std::pow(fl * factor * cone / 100.0, 0.42);
    return 400.0 * af / (af + 27.13);
  };
  const double rA = adapted(rgbD[0], rW);
  const double gA = adapted(rgbD[1], gW);
  const double bA = adapted(rgbD[2], bW);
  const double aw = (2.0 * rA + gA + 0.05 * bA) * nbb;

  return ViewingConditions{n, aw, nbb, ncb, c, nc, rgbD, fl, std::pow(fl, 0.25), z};
}

const ViewingConditions& ViewingConditions::standard() {
  static const ViewingConditions conditions =
      make(kWhitePointD65, 200.0 / std::numbers::pi * yFromLstar(50.0) / 100.0, 50.0, 2.0, false);
  return conditions;
}

}  // namespace vellicor::theme
