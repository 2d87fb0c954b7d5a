#pragma once

#include "core/settings/settings_side_effects.h"

namespace vellicor::app {

// The settings' side effects while the desktop services are not part of the program: each
// finishes at once and changes nothing.
class NoDesktopServices final : public settings::HotkeyRegistrar,
                                public settings::EdgeTriggerConfigurator,
                                public settings::WindowBoundsUpdater {
 public:
  QFuture<void> registerHotkeys(const QString&, const QString&, const QString&) override {
    return QtFuture::makeReadyFuture();
  }
  QFuture<void> configureEdgeTrigger(bool, bool) override { return QtFuture::makeReadyFuture(); }
  QFuture<void> updateWindowBounds(std::optional<double>, bool) override {
    return QtFuture::makeReadyFuture();
  }
};

}  // namespace vellicor::app
