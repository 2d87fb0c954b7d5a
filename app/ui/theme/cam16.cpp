/*
 * Converts between sRGB colours and CAM16 appearance attributes under given viewing conditions.
 * fromArgb runs sRGB to XYZ, to cone responses via kM16, then discounts by rgbD, compresses each
 * response and derives hue, lightness, chroma and the UCS coordinates. fromJch computes the
 * remaining attributes directly from J, C and h. toArgb reads only hue, chroma and j, and reverses
 * the chain back through kM16Inverse.
 */
#include "ui/theme/cam16.h"

#include <cmath>
#include <numbers>

namespace vellicor::theme {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

// This restores the sign of negative responses, because the power compression works on absolute
// values.
double signum(double x) {
  return x < 0.0 ? -1.0 : (x > 0.0 ? 1.0 : 0.0);
}

// 1.64 - 0.29^n, raised to 0.73: the factor between t^0.9 and alpha.
double alphaFactor(const ViewingConditions& vc) {
  return std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
}

}  // namespace

Cam16 Cam16::fromArgb(Argb argb, const ViewingConditions& vc) {
  const Vec3 xyz = xyzFromArgb(argb);
  double cone[3];
  for (int i = 0; i < 3; ++i) {
    cone[i] = kM16[i][0] * xyz[0] + kM16[i][1] * xyz[1] + kM16[i][2] * xyz[2];
  }
  double adapted[3];
  for (int i = 0; i < 3; ++i) {
    const double discounted = vc.rgbD[i] * cone[i];
    const double af = std::pow(vc.fl * std::abs(discounted) / 100.0, 0.42);
    // 400*af/(af+27.13) grows with the response but stays below 400 in magnitude.
    adapted[i] = signum(discounted) * 400.0 * af / (af + 27.13);
  }
  const double rA = adapted[0], gA = adapted[1], bA = adapted[2];

  const double a = (11.0 * rA - 12.0 * gA + bA) / 11.0;
  const double b = (rA + gA - 2.0 * bA) / 9.0;
  const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
  const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

  // atan2 yields degrees in (-180, 180], and sanitizeDegrees moves negative hues into [0, 360);
  // for example, -30 becomes 330.
  const double hue = sanitizeDegrees(std::atan2(b, a) * kDegrees);
  const double hueRadians = hue / kDegrees;

  const double ac = p2 * vc.nbb;
  const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
  const double q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.fLRoot;

  const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
  const double eHue = 0.25 * (std::cos(huePrime / kDegrees + 2.0) + 3.8);
  const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
  // t grows with the opponent magnitude hypot(a, b); a neutral grey with a = b = 0 gives t = 0 and
  // therefore chroma 0.
  const double t = p1 * std::hypot(a, b) / (u + 0.305);
  const double alpha = alphaFactor(vc) * std::pow(t, 0.9);
  const double chroma = alpha * std::sqrt(j / 100.0);
  const double m = chroma * vc.fLRoot;
  const double s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));

  const double jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
  // M* compresses colourfulness logarithmically; a* and b* below split it along the hue angle.
  const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * m);
  return Cam16{
      hue, chroma, j, q, m, s, jstar, mstar * std::cos(hueRadians), mstar * std::sin(hueRadians)};
}

Cam16 Cam16::fromJch(double j, double chroma, double hue, const ViewingConditions& vc) {
  const double q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.fLRoot;
  const double m = chroma * vc.fLRoot;
  // At J = 0, alpha is set to 0 instead of dividing by zero, which gives saturation 0.
  const double alpha = j == 0.0 ? 0.0 : chroma / std::sqrt(j / 100.0);
  const double s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
  const double hueRadians = hue / kDegrees;
  const double jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
  const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * m);
  return Cam16{
      hue, chroma, j, q, m, s, jstar, mstar * std::cos(hueRadians), mstar * std::sin(hueRadians)};
}

Argb Cam16::toArgb(const ViewingConditions& vc) const {
  // Black and achromatic colours take alpha 0, so t is 0 and a and b vanish below, leaving a grey
  // of lightness J.
  const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
  const double t = std::pow(alpha / alphaFactor(vc), 1.0 / 0.9);
  const double hueRadians = hue / kDegrees;
  const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
  const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
  const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
  const double p2 = ac / vc.nbb;
  const double hSin = std::sin(hueRadians);
  const double hCos = std::cos(hueRadians);

  // This solves for the opponent magnitude gamma from t, the hue and p2; a and b then follow by
  // projecting it onto the hue direction.
  const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
  const double a = gamma * hCos;
  const double b = gamma * hSin;
  const double adapted[3] = {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                             (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                             (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
  double cone[3];
  for (int i = 0; i < 3; ++i) {
    // max(0, ...) keeps the base non-negative when a response exceeds 400 in magnitude and the
    // denominator turns negative.
    const double base =
        std::max(0.0, 27.13 * std::abs(adapted[i]) / (400.0 - std::abs(adapted[i])));
    cone[i] = signum(adapted[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42) / vc.rgbD[i];
  }
  Vec3 xyz;
  for (int i = 0; i < 3; ++i) {
    xyz[i] =
        kM16Inverse[i][0] * cone[0] + kM16Inverse[i][1] * cone[1] + kM16Inverse[i][2] * cone[2];
  }
  // argbFromXyz clamps each channel, which is how out-of-gamut appearances still yield an sRGB
  // colour.
  return argbFromXyz(xyz);
}

}  // namespace vellicor::theme
