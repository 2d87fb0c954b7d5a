/*
 * Rebuilds the root view's themes only when the settings or the accent colour differ from the last
 * built RootTheme.
 */
#include "ui/root/app_root_controller.h"

namespace vellicor::ui {

AppRootController::AppRootController(
    state::Notifier<settings::SettingsState>& settings,
    state::Notifier<std::optional<settings::ArgbColor>>& accentColor, Rebuild rebuild)
    : settings_(settings), accentColor_(accentColor), rebuild_(std::move(rebuild)) {
  // Runs before subscribing, and with built_ still false, so the first rebuild happens at
  // construction even if neither notifier ever fires.
  update();
  settingsSubscription_ = settings_.listen([this](const settings::SettingsState&) { update(); });
  accentSubscription_ =
      accentColor_.listen([this](const std::optional<settings::ArgbColor>&) { update(); });
}

void AppRootController::update() {
  const settings::SettingsState& state = settings_.value();
  const std::optional<settings::ArgbColor>& accent = accentColor_.value();
  // The accent colour is watched only while no colour is stored.
  const bool changed = !built_ || state.themeMode != current_.mode ||
                       state.primaryColor != current_.primaryColor ||
                       (!state.primaryColor && accent != current_.accentColor);
  // With a colour stored, an accent change is not a change. In that case current_.accentColor
  // keeps its old value until the next rebuild picks up the new one.
  if (!changed) {
    return;
  }
  built_ = true;
  current_ = RootTheme{state.themeMode, state.primaryColor, accent};
  rebuild_(current_);
}

}  // namespace vellicor::ui
