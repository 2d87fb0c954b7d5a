#pragma once

#include "ui/theme/color_math.h"

namespace vellicor::theme {

// The CAM16 viewing conditions and the values derived from them once.
struct ViewingConditions {
  double n;       // background luminance factor Yb / Yw
  double aw;      // achromatic response of the white
  double nbb;     // background induction factor
  double ncb;     // chromatic induction factor
  double c;       // impact of the surround
  double nc;      // chromatic induction factor of the surround
  Vec3 rgbD;      // per-channel degree-of-adaptation factors
  double fl;      // luminance-level adaptation factor
  double fLRoot;  // fl^0.25
  double z;       // base exponent of J

  // whitePoint in XYZ (Y = 100); adaptingLuminance in cd/m²; backgroundLstar as L*;
  // surround 0 (dark) .. 2 (average).
  static ViewingConditions make(const Vec3& whitePoint, double adaptingLuminance,
                                double backgroundLstar, double surround,
                                bool discountingIlluminant);

  // sRGB's D65 white, adapting luminance 200/π · Y(L* 50) / 100 (about 11.7 cd/m²),
  // a mid-grey background (L* 50), average surround, illuminant not discounted.
  static const ViewingConditions& standard();
};

// The CAM16 cone space (M16) from XYZ.
inline constexpr double kM16[3][3] = {
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
};

// XYZ from the cone space (inverse of kM16).
inline constexpr double kM16Inverse[3][3] = {
    {1.86206786, -1.01125463, 0.14918677},
    {0.38752654, 0.62144744, -0.00897398},
    {-0.01584150, -0.03412294, 1.04996444},
};

}  // namespace vellicor::theme
