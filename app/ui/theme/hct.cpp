/*
 * Builds Hct values by measuring an opaque colour; from() first solves for the nearest sRGB
 * colour, so every stored value is a measured one.
 */
#include "ui/theme/hct.h"

#include "ui/theme/cam16.h"
#include "ui/theme/color_math.h"
#include "ui/theme/hct_solver.h"

namespace vellicor::theme {

Hct Hct::fromArgb(Argb argb) {
  // Alpha is forced to full, so colours differing only in alpha measure alike.
  const Argb opaque = argb | 0xFF000000u;
  const Cam16 cam = Cam16::fromArgb(opaque);
  return Hct(cam.hue, cam.chroma, lstarFromArgb(opaque), opaque);
}

Hct Hct::from(double hue, double chroma, double tone) {
  return fromArgb(solveHct(hue, chroma, tone));
}

}  // namespace vellicor::theme
