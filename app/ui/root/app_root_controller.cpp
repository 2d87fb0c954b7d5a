#include "ui/root/app_root_controller.h"

#include "ui/theme/accent.h"

namespace vellicor::ui {

namespace {
std::optional<theme::Argb> argbOf(const std::optional<settings::ArgbColor>& color) {
  if (!color) {
    return std::nullopt;
  }
  return color->argb;
}
}  // namespace

theme::Argb rootSeed(const std::optional<settings::ArgbColor>& stored,
                     const std::optional<settings::ArgbColor>& accent) {
  return theme::seedColor(argbOf(stored), argbOf(accent));
}

AppRootController::AppRootController(
    state::Notifier<settings::SettingsState>& settings,
    state::Notifier<std::optional<settings::ArgbColor>>& accentColor, Rebuild rebuild)
    : settings_(settings), accentColor_(accentColor), rebuild_(std::move(rebuild)) {
  update();
  settingsSubscription_ = settings_.listen([this](const settings::SettingsState&) { update(); });
  accentSubscription_ =
      accentColor_.listen([this](const std::optional<settings::ArgbColor>&) { update(); });
}

void AppRootController::update() {
  const settings::SettingsState& state = settings_.value();
  const std::optional<settings::ArgbColor>& accent = accentColor_.value();
  // The accent colour is watched only while no colour is stored.
  const bool changed = !built_ || state.themeMode != builtMode_ ||
                       state.primaryColor != builtPrimary_ ||
                       (!state.primaryColor && accent != builtAccent_);
  if (!changed) {
    return;
  }
  built_ = true;
  builtMode_ = state.themeMode;
  builtPrimary_ = state.primaryColor;
  builtAccent_ = accent;
  const theme::Argb seed = rootSeed(state.primaryColor, accent);
  current_ = RootTheme{seed, theme::themeSchemesForSeed(seed), state.themeMode};
  rebuild_(current_);
}

}  // namespace vellicor::ui
