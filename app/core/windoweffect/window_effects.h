#pragma once

#include "core/settings/argb_color.h"

#include <stdexcept>

namespace vellicor::windoweffect {

enum class Brightness { light, dark };

// What the pop-up's background does: a translucent tinted (acrylic) surface, or none.
enum class WindowEffect { disabled, acrylic };

// Tint and border per brightness. The border goes to the runner as a COLORREF (0x00BBGGRR;
// these greys read the same either way).
inline constexpr settings::ArgbColor kDarkTint{0xCC222222};
inline constexpr settings::ArgbColor kLightTint{0x22DDDDDD};
inline constexpr settings::ArgbColor kTransparent{0x00000000};
inline constexpr std::uint32_t kDarkBorderColorRef = 0x616161;
inline constexpr std::uint32_t kLightBorderColorRef = 0xB3B3B3;

class WindowEffectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The pop-up window's background effect (X11: X11WindowEffects). Throws WindowEffectError.
// UI thread only.
class WindowEffects {
 public:
  virtual ~WindowEffects() = default;

  // Prepares the window for effects (start-up).
  virtual void initialize() = 0;
  // Applies the effect with the colour; `dark` tells the effect the theme's brightness.
  virtual void setEffect(WindowEffect effect, settings::ArgbColor color, bool dark) = 0;
  // Tells the window manager the window's brightness (the colour of its decorations).
  virtual void setWindowBrightness(Brightness brightness) = 0;
};

}  // namespace vellicor::windoweffect
