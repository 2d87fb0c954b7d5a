/*
 * Builds a palette from a key colour's hue and chroma, and solves each tone with those two held
 * fixed.
 */
#include "ui/theme/tonal_palette.h"

#include "ui/theme/hct.h"
#include "ui/theme/hct_solver.h"

namespace vellicor::theme {

TonalPalette TonalPalette::fromKey(Argb key) {
  const Hct hct = Hct::fromArgb(key);
  return TonalPalette(hct.hue(), hct.chroma());
}

Argb TonalPalette::tone(double tone) const {
  return solveHct(hue_, chroma_, tone);
}

}  // namespace vellicor::theme
