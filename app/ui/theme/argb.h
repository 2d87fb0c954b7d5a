#pragma once

#include <cstdint>

namespace vellicor::theme {

// A colour as 0xAARRGGBB, 8 bits per channel. Every colour this module returns is opaque;
// the alpha of an input colour is ignored.
using Argb = std::uint32_t;

constexpr int alphaOf(Argb argb) {
  return static_cast<int>((argb >> 24) & 0xFF);
}
constexpr int redOf(Argb argb) {
  return static_cast<int>((argb >> 16) & 0xFF);
}
constexpr int greenOf(Argb argb) {
  return static_cast<int>((argb >> 8) & 0xFF);
}
constexpr int blueOf(Argb argb) {
  return static_cast<int>(argb & 0xFF);
}

// Channels outside 0..255 are clamped.
constexpr Argb argbFromRgb(int red, int green, int blue) {
  auto clamp = [](int v) { return static_cast<Argb>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  return 0xFF000000u | (clamp(red) << 16) | (clamp(green) << 8) | clamp(blue);
}

}  // namespace vellicor::theme
