#pragma once

#include "ui/theme/argb.h"
#include "ui/theme/viewing_conditions.h"

namespace vellicor::theme {

// A colour's appearance in CAM16 (Li et al. 2017) under given viewing conditions, with the
// CAM16-UCS coordinates J*, a*, b*.
struct Cam16 {
  double hue;     // h, degrees in [0, 360)
  double chroma;  // C
  double j;       // lightness J
  double q;       // brightness Q
  double m;       // colourfulness M
  double s;       // saturation s
  double jstar;   // J*
  double astar;   // a*
  double bstar;   // b*

  static Cam16 fromArgb(Argb argb,
                        const ViewingConditions& conditions = ViewingConditions::standard());
  // From lightness J, chroma C and hue h (degrees).
  static Cam16 fromJch(double j, double chroma, double hue,
                       const ViewingConditions& conditions = ViewingConditions::standard());

  // The sRGB colour seen as this appearance; out-of-gamut channels are clamped.
  Argb toArgb(const ViewingConditions& conditions = ViewingConditions::standard()) const;
};

}  // namespace vellicor::theme
