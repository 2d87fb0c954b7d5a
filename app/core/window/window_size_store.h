#pragma once

#include <optional>

namespace vellicor::settings {
class SettingsPreferences;  // core/settings/settings_preferences.h
}  // namespace vellicor::settings

namespace vellicor::window {

// Where the pop-up's side and width are stored ("window_side", "window_width").
class WindowSizeStore {
 public:
  virtual ~WindowSizeStore() = default;

  virtual bool loadWindowOnRight() = 0;
  virtual std::optional<double> loadWindowWidth() = 0;
  // Throws when the preference cannot be written.
  virtual void saveWindowWidth(double width) = 0;
};

// The store on the settings' preferences. `preferences` must outlive it.
class PreferencesWindowSizeStore final : public WindowSizeStore {
 public:
  explicit PreferencesWindowSizeStore(settings::SettingsPreferences& preferences)
      : preferences_(preferences) {}

  bool loadWindowOnRight() override;
  std::optional<double> loadWindowWidth() override;
  void saveWindowWidth(double width) override;

 private:
  settings::SettingsPreferences& preferences_;
};

}  // namespace vellicor::window
