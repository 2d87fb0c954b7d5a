#pragma once

#include "core/settings/argb_color.h"
#include "core/settings/theme_mode.h"
#include "ui/style/theme.h"
#include "ui/theme/argb.h"

#include <optional>

namespace vellicor::style {

// Turns the theme settings into the Theme: seed = the stored primary colour, else the system
// accent colour, else 0xFF607D8B; both schemes are generated from the seed with the
// application's keys. apply() regenerates the schemes only when the seed changes, so a new
// accent colour while a primary colour is stored regenerates nothing. UI thread; the theme
// must outlive the binder.
class ThemeBinder {
 public:
  explicit ThemeBinder(Theme& theme) : theme_(theme) {}

  void apply(settings::ThemeMode mode, std::optional<settings::ArgbColor> primaryColor,
             std::optional<theme::Argb> accentColor);

  // The seed of the last apply(), none before the first.
  std::optional<theme::Argb> seed() const { return seed_; }
  // How many times apply() generated schemes.
  int generations() const { return generations_; }

  static theme::Argb seedFor(std::optional<settings::ArgbColor> primaryColor,
                             std::optional<theme::Argb> accentColor);

 private:
  Theme& theme_;
  std::optional<theme::Argb> seed_;
  int generations_ = 0;
};

}  // namespace vellicor::style
