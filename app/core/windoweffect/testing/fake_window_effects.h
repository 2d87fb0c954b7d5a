/*
 * Test fakes for the window effect service. FakeWindowEffects appends each call to calls as text
 * and can throw WindowEffectError from setEffect; FakeEffectRunner serves both runner roles with
 * finished futures, records each border colour asked for, and can fail the high-contrast query or
 * the border call.
 */
#pragma once

#include "core/history/future_utils.h"
#include "core/runner_api/runner_api.h"
#include "core/windoweffect/window_effects.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace vellicor::windoweffect {

// Records every call as text: "brightness dark", "effect acrylic 0xcc222222 dark".
class FakeWindowEffects : public WindowEffects {
 public:
  QStringList calls;
  // When set, setEffect throws before recording anything.
  bool failEffect = false;

  void initialize() override { calls.append("initialize"); }
  void setEffect(WindowEffect effect, settings::ArgbColor color, bool dark) override {
    if (failEffect) {
      throw WindowEffectError("no window");
    }
    // The colour is written as eight lowercase hex digits, zero-padded, so the transparent colour
    // reads 0x00000000.
    calls.append(QStringLiteral("effect %1 0x%2 %3")
                     .arg(effect == WindowEffect::acrylic ? "acrylic" : "disabled")
                     .arg(color.argb, 8, 16, QLatin1Char('0'))
                     .arg(dark ? "dark" : "light"));
  }
  void setWindowBrightness(Brightness brightness) override {
    calls.append(brightness == Brightness::dark ? "brightness dark" : "brightness light");
  }
};

// The runner's answers that the window effect needs; none fails the call.
class FakeEffectRunner : public runner_api::RunnerSystemApi, public runner_api::RunnerWindowApi {
 public:
  // Empty makes isHighContrast fail; a value is answered as is.
  std::optional<bool> highContrast = false;
  bool failBorder = false;
  // Every colour passed to setDmwBorderColor, in call order.
  QList<std::int64_t> borders;

  QFuture<bool> isDarkTaskbar() override { return history::readyFuture(false); }
  QFuture<bool> isNotificationsEnabled(const QString&) override {
    return history::readyFuture(true);
  }
  QFuture<bool> isHighContrast() override {
    if (!highContrast) {
      return fail("isHighContrast failed");
    }
    return history::readyFuture(*highContrast);
  }

  QFuture<bool> centerWindow() override { return history::readyFuture(true); }
  QFuture<std::int64_t> getDwmBounds() override { return history::readyFuture<std::int64_t>(0); }
  QFuture<bool> moveWindowNA(double, double, double) override { return history::readyFuture(true); }
  QFuture<bool> showActivate() override { return history::readyFuture(true); }
  QFuture<bool> setFrameChanged() override { return history::readyFuture(true); }
  QFuture<bool> setDmwBorderColor(std::int64_t colorRef) override {
    // The colour is recorded before the optional failure, so tests see a border call even when it
    // fails.
    borders.append(colorRef);
    return failBorder ? fail("setDmwBorderColor failed") : history::readyFuture(true);
  }
  QFuture<bool> startEdgeMonitor(bool, int, int, int) override {
    return history::readyFuture(true);
  }
  QFuture<bool> stopEdgeMonitor() override { return history::readyFuture(true); }

 private:
  // Wraps a runtime_error into an already failed future.
  static QFuture<bool> fail(const char* what) {
    return history::failedFuture<bool>(std::make_exception_ptr(std::runtime_error(what)));
  }
};

}  // namespace vellicor::windoweffect
