/*
 * Applies the pop-up's background effect and border for a brightness in a fixed order: brightness
 * to the effects, then the high-contrast query, then in its callback the effect, then the border
 * colour. Errors before the promise exists return a failed future; an effect or query error
 * becomes the promise's exception and stops before the border; a border error, synchronous or in
 * its reply, is ignored and the future just finishes.
 */
#include "core/windoweffect/window_effect_service.h"

#include <QPromise>

#include <memory>

namespace vellicor::windoweffect {

WindowEffectService::WindowEffectService(Services services) : services_(std::move(services)) {}

QFuture<void> WindowEffectService::applyWindowEffect() {
  Brightness brightness = Brightness::light;
  try {
    // The theme callback is read on each call; a throw from it fails the future.
    brightness = services_.themeBrightness();
  } catch (...) {
    return history::failedFuture<void>(std::current_exception());
  }
  return applyWindowEffectFor(brightness);
}

QFuture<void> WindowEffectService::applyWindowEffectFor(Brightness brightness) {
  // A desktop window has no system overlay (status and navigation bars) to style.
  QFuture<bool> highContrast;
  try {
    services_.effects.setWindowBrightness(brightness);
    highContrast = services_.system.isHighContrast();
  } catch (...) {
    return history::failedFuture<void>(std::current_exception());
  }
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  const bool dark = brightness == Brightness::dark;
  history::whenFinished(
      highContrast, lifetime_.token(), [this, promise, dark](QFuture<bool> reply) {
        try {
          reply.waitForFinished();  // rethrows a failed call
          // A finished query with no result counts as not high contrast, so acrylic is used.
          if (reply.resultCount() > 0 && reply.result()) {
            services_.effects.setEffect(WindowEffect::disabled, kTransparent, dark);
          } else {
            services_.effects.setEffect(WindowEffect::acrylic, dark ? kDarkTint : kLightTint, dark);
          }
        } catch (...) {
          promise->setException(std::current_exception());
          promise->finish();
          return;
        }
        QFuture<bool> border;
        try {
          border =
              services_.window.setDmwBorderColor(dark ? kDarkBorderColorRef : kLightBorderColorRef);
        } catch (...) {
          // A synchronous border failure finishes the future as a success.
          promise->finish();
          return;
        }
        history::whenFinished(border, lifetime_.token(), [promise](QFuture<bool>) {
          promise->finish();  // the border's answer, or its failure, changes nothing
        });
      });
  return promise->future();
}

}  // namespace vellicor::windoweffect
