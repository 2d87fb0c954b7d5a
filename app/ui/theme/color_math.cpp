/*
 * Converts colours between 8-bit sRGB, linear RGB and XYZ on a 0..100 scale, CIE L*a*b* and L*.
 * Each conversion chains small steps: sRGB gamma decoding, a 3x3 matrix and the L* cube-root
 * curve. Every path back to Argb ends in delinearized, which rounds and clamps each channel.
 */
#include "ui/theme/color_math.h"

#include <algorithm>
#include <cmath>

namespace vellicor::theme {
namespace {

// These are the threshold and slope of the linear segment of the L* curve; at t = kEpsilon both
// branches of labF give 24/116, so the curve is continuous.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

// Each row sums to about its white-point component; the middle row sums to 1, so linear white
// (100, 100, 100) gives Y = 100.
constexpr double kXyzFromLinrgb[3][3] = {
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
};

constexpr double kLinrgbFromXyz[3][3] = {
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
};

Vec3 multiply(const double (&m)[3][3], const Vec3& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
          m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

double labF(double t) {
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double labInvf(double ft) {
  const double ft3 = ft * ft * ft;
  return ft3 > kEpsilon ? ft3 : (116.0 * ft - 16.0) / kKappa;
}

}  // namespace

double linearized(int channel) {
  const double normalized = channel / 255.0;
  // Channels 0 to 10 fall on the linear segment of the sRGB curve, and from 11 up the 2.4 power
  // applies.
  if (normalized <= 0.040449936) {
    return normalized / 12.92 * 100.0;
  }
  return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double trueDelinearized(double linear) {
  const double normalized = linear / 100.0;
  const double encoded = normalized <= 0.0031308 ? normalized * 12.92
                                                 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
  return encoded * 255.0;
}

int delinearized(double linear) {
  // Rounding happens before clamping, so 254.6 gives 255 and -0.3 gives 0.
  const double value = std::round(trueDelinearized(linear));
  if (!(value > 0.0)) {  // also catches NaN
    return 0;
  }
  return value >= 255.0 ? 255 : static_cast<int>(value);
}

Vec3 linrgbFromArgb(Argb argb) {
  return {linearized(redOf(argb)), linearized(greenOf(argb)), linearized(blueOf(argb))};
}

Argb argbFromLinrgb(const Vec3& linrgb) {
  return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Vec3 xyzFromLinrgb(const Vec3& linrgb) {
  return multiply(kXyzFromLinrgb, linrgb);
}

Vec3 xyzFromArgb(Argb argb) {
  return xyzFromLinrgb(linrgbFromArgb(argb));
}

Argb argbFromXyz(const Vec3& xyz) {
  return argbFromLinrgb(multiply(kLinrgbFromXyz, xyz));
}

Vec3 labFromArgb(Argb argb) {
  const Vec3 xyz = xyzFromArgb(argb);
  // Dividing by the white point makes white come out as L* = 100 with a* = b* = 0.
  const double fx = labF(xyz[0] / kWhitePointD65[0]);
  const double fy = labF(xyz[1] / kWhitePointD65[1]);
  const double fz = labF(xyz[2] / kWhitePointD65[2]);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Argb argbFromLab(const Vec3& lab) {
  const double fy = (lab[0] + 16.0) / 116.0;
  const double fx = lab[1] / 500.0 + fy;
  const double fz = fy - lab[2] / 200.0;
  return argbFromXyz({labInvf(fx) * kWhitePointD65[0], labInvf(fy) * kWhitePointD65[1],
                      labInvf(fz) * kWhitePointD65[2]});
}

double yFromLstar(double lstar) {
  return 100.0 * labInvf((lstar + 16.0) / 116.0);
}

double lstarFromY(double y) {
  return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(Argb argb) {
  return lstarFromY(xyzFromArgb(argb)[1]);
}

Argb argbFromLstar(double lstar) {
  // All three channels share one value, so the result is a neutral grey.
  const int channel = delinearized(yFromLstar(lstar));
  return argbFromRgb(channel, channel, channel);
}

double sanitizeDegrees(double degrees) {
  double result = std::fmod(degrees, 360.0);
  if (result < 0.0) {
    result += 360.0;
  }
  // A tiny negative remainder plus 360 can round to exactly 360.0, which is mapped to 0 to keep
  // the range half-open.
  return result >= 360.0 ? 0.0 : result;
}

}  // namespace vellicor::theme
