#pragma once

#include "ui/theme/argb.h"

namespace vellicor::theme {

// A colour in HCT: CAM16 hue and chroma under the standard viewing conditions, with CIE L*
// as tone. Always an actual sRGB colour: the values are those of `argb()`, so a requested
// chroma that sRGB cannot reach reads back as the chroma that was reached.
class Hct {
 public:
  static Hct fromArgb(Argb argb);
  // The sRGB colour nearest to the request (see solveHct): the tone is met, the chroma is
  // lowered to what the gamut allows at that hue and tone.
  static Hct from(double hue, double chroma, double tone);

  double hue() const { return hue_; }        // degrees, [0, 360)
  double chroma() const { return chroma_; }  // >= 0
  double tone() const { return tone_; }      // 0..100
  Argb argb() const { return argb_; }        // opaque

  Hct withHue(double hue) const { return from(hue, chroma_, tone_); }
  Hct withChroma(double chroma) const { return from(hue_, chroma, tone_); }
  Hct withTone(double tone) const { return from(hue_, chroma_, tone); }

  friend bool operator==(const Hct& a, const Hct& b) { return a.argb_ == b.argb_; }

 private:
  Hct(double hue, double chroma, double tone, Argb argb)
      : hue_(hue), chroma_(chroma), tone_(tone), argb_(argb) {}

  double hue_;
  double chroma_;
  double tone_;
  Argb argb_;
};

}  // namespace vellicor::theme
