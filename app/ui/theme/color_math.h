#pragma once

#include "ui/theme/argb.h"

#include <array>

namespace vellicor::theme {

// sRGB (IEC 61966-2-1), CIE XYZ under D65 with Y in 0..100, and CIE L*a*b* relative to D65.
// Linear RGB components are on a 0..100 scale, matching Y.

using Vec3 = std::array<double, 3>;

// The D65 white point, Y = 100.
inline constexpr Vec3 kWhitePointD65{95.047, 100.0, 108.883};

// 8-bit sRGB channel to linear 0..100.
double linearized(int channel);
// Linear 0..100 to an 8-bit sRGB channel, rounded half away from zero and clamped to 0..255.
int delinearized(double linear);
// Linear 0..100 to the unrounded sRGB value on a 0..255 scale (may fall outside it).
double trueDelinearized(double linear);

Vec3 linrgbFromArgb(Argb argb);
Vec3 xyzFromLinrgb(const Vec3& linrgb);
// Channels clamped to the sRGB gamut.
Argb argbFromLinrgb(const Vec3& linrgb);

Vec3 xyzFromArgb(Argb argb);
Argb argbFromXyz(const Vec3& xyz);

// L*a*b*: {L*, a*, b*}.
Vec3 labFromArgb(Argb argb);
Argb argbFromLab(const Vec3& lab);

// L* (0..100) and relative luminance Y (0..100).
double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(Argb argb);
// The grey with this L*.
Argb argbFromLstar(double lstar);

// Angles.
double sanitizeDegrees(double degrees);  // into [0, 360)

}  // namespace vellicor::theme
