#pragma once

#include <functional>
#include <optional>
#include "core/settings/argb_color.h"
#include "core/settings/settings_state.h"
#include "core/settings/theme_mode.h"
#include "core/state/notifier.h"

namespace vellicor::ui {

// What the root view's themes are built from.
struct RootTheme {
  settings::ThemeMode mode = settings::ThemeMode::system;
  std::optional<settings::ArgbColor> primaryColor;
  std::optional<settings::ArgbColor> accentColor;
  friend bool operator==(const RootTheme&, const RootTheme&) = default;
};

// Rebuilds the root's themes when the pair (themeMode, primaryColor) changes, and when the
// system accent colour changes while no colour is stored; never for any other setting. Calls
// `rebuild` once at construction and once per rebuild. The notifiers must outlive it.
// UI thread only.
class AppRootController {
 public:
  using Rebuild = std::function<void(const RootTheme&)>;

  AppRootController(state::Notifier<settings::SettingsState>& settings,
                    state::Notifier<std::optional<settings::ArgbColor>>& accentColor,
                    Rebuild rebuild);
  AppRootController(const AppRootController&) = delete;
  AppRootController& operator=(const AppRootController&) = delete;

  const RootTheme& current() const { return current_; }

 private:
  void update();

  state::Notifier<settings::SettingsState>& settings_;
  state::Notifier<std::optional<settings::ArgbColor>>& accentColor_;
  Rebuild rebuild_;
  RootTheme current_;
  bool built_ = false;
  state::Notifier<settings::SettingsState>::Subscription settingsSubscription_;
  state::Notifier<std::optional<settings::ArgbColor>>::Subscription accentSubscription_;
};

}  // namespace vellicor::ui
