#pragma once

#include "core/settings/argb_color.h"
#include "core/settings/settings_state.h"
#include "core/settings/theme_mode.h"
#include "core/state/notifier.h"
#include "ui/theme/color_scheme.h"

#include <functional>
#include <optional>

namespace vellicor::ui {

// What the root view is built from: the two schemes of the seed and the theme mode.
struct RootTheme {
  theme::Argb seed = 0;
  theme::ThemeSchemes schemes;
  settings::ThemeMode mode = settings::ThemeMode::system;
  friend bool operator==(const RootTheme&, const RootTheme&) = default;
};

// The seed: the stored colour, else the system accent colour, else 0xFF607D8B.
theme::Argb rootSeed(const std::optional<settings::ArgbColor>& stored,
                     const std::optional<settings::ArgbColor>& accent);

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
  std::optional<settings::ArgbColor> builtPrimary_;
  settings::ThemeMode builtMode_ = settings::ThemeMode::system;
  std::optional<settings::ArgbColor> builtAccent_;
  bool built_ = false;
  state::Notifier<settings::SettingsState>::Subscription settingsSubscription_;
  state::Notifier<std::optional<settings::ArgbColor>>::Subscription accentSubscription_;
};

}  // namespace vellicor::ui
