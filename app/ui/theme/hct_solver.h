#pragma once

#include "ui/theme/argb.h"

namespace vellicor::theme {

// Finds the sRGB colour with CAM16 hue `hue` (degrees, any value; taken modulo 360), CIE L*
// `tone` (0..100) and the CAM16 chroma `chroma` (>= 0) under the standard viewing conditions.
//
// The tone is always met (to the 8-bit rounding of sRGB). When no sRGB colour of that hue and
// tone reaches the chroma, the answer is the colour of that hue and tone with the highest
// chroma sRGB allows, which lies on the surface of the sRGB cube. Chroma (near) 0 and tones at
// the ends give the grey of that tone.
//
// Inputs are sanitised rather than rejected: a tone outside 0..100 is clamped, a negative
// chroma counts as 0, an infinite chroma asks for the highest one, and NaN or an infinite hue
// counts as 0. Thread-safe.
Argb solveHct(double hue, double chroma, double tone);

}  // namespace vellicor::theme
