#pragma once

#include "ui/theme/argb.h"

namespace vellicor::theme {

// The colours of one hue and chroma from tone 0 (black) to tone 100 (white). A tone whose
// chroma sRGB cannot reach gives the most chromatic colour of that hue and tone.
class TonalPalette {
 public:
  constexpr TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}
  // The palette of a key colour's own hue and chroma.
  static TonalPalette fromKey(Argb key);

  double hue() const { return hue_; }
  double chroma() const { return chroma_; }

  // tone is clamped to 0..100.
  Argb tone(double tone) const;

  friend bool operator==(const TonalPalette&, const TonalPalette&) = default;

 private:
  double hue_;
  double chroma_;
};

}  // namespace vellicor::theme
