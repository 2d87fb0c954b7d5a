#pragma once

#include "core/windoweffect/window_effects.h"

#include <QColor>
#include <QPointer>
#include <QQuickWindow>

namespace vellicor::platform::linux_desktop {

// The pop-up's background effect on X11. With a compositing manager (an owner of
// _NET_WM_CM_S<screen>) and a 32-bit (ARGB) window visual, acrylic is the tint as the
// window's translucent clear colour, plus _KDE_NET_WM_BLUR_BEHIND_REGION (whole window)
// where the window manager offers blur. Without either, the server would drop the alpha: the
// window gets the tint made opaque. Disabled (high contrast) is the opaque tint of the
// brightness, without blur. The brightness goes to the window manager as _GTK_THEME_VARIANT.
// Nothing is cached: each call looks at the desktop as it is. The window is not owned;
// calls after it is gone throw WindowEffectError. Needs the xcb platform. UI thread only.
class X11WindowEffects final : public windoweffect::WindowEffects {
 public:
  explicit X11WindowEffects(QQuickWindow* window);

  void initialize() override;
  void setEffect(windoweffect::WindowEffect effect, settings::ArgbColor color, bool dark) override;
  void setWindowBrightness(windoweffect::Brightness brightness) override;

  // What the desktop offers right now.
  bool compositingManagerRunning() const;
  bool windowHasAlpha() const;
  bool blurOffered() const;

 private:
  QQuickWindow& window() const;

  QPointer<QQuickWindow> window_;
};

}  // namespace vellicor::platform::linux_desktop
