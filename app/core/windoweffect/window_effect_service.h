#pragma once

#include "core/history/future_utils.h"
#include "core/runner_api/runner_api.h"
#include "core/windoweffect/window_effects.h"

#include <QFuture>

#include <functional>

namespace vellicor::windoweffect {

// The pop-up's look: a translucent tinted background and a thin border in a matching grey,
// following the theme's brightness; an opaque window when the desktop runs in high contrast.
// UI thread only; every reference must outlive the service.
class WindowEffectService {
 public:
  struct Services {
    WindowEffects& effects;
    runner_api::RunnerSystemApi& system;
    runner_api::RunnerWindowApi& window;
    // The brightness of the theme in force for the views.
    std::function<Brightness()> themeBrightness;
  };

  explicit WindowEffectService(Services services);

  // applyWindowEffectFor the theme's brightness.
  QFuture<void> applyWindowEffect();
  // Tells the window manager the brightness; asks the runner about high contrast (true:
  // effect disabled, transparent; false or no answer: acrylic with the brightness' tint);
  // applies the effect; then sets the border colour of the brightness, whose failure is
  // ignored. The other steps' errors fail the future.
  QFuture<void> applyWindowEffectFor(Brightness brightness);

 private:
  Services services_;
  history::Lifetime lifetime_;
};

}  // namespace vellicor::windoweffect
