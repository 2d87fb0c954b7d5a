/*
 * Turns a mode, a stored primary colour and an accent into Theme calls. It regenerates both
 * schemes only when the resolved seed changes, then always passes the mode on, and Theme ignores a
 * mode that changes nothing.
 */
#include "ui/style/theme_binder.h"

#include "ui/theme/accent.h"

namespace vellicor::style {

theme::Argb ThemeBinder::seedFor(std::optional<settings::ArgbColor> primaryColor,
                                 std::optional<theme::Argb> accentColor) {
  std::optional<theme::Argb> stored;
  // Unwraps the stored colour to the raw Argb that seedColor() compares.
  if (primaryColor) {
    stored = primaryColor->argb;
  }
  return theme::seedColor(stored, accentColor);
}

void ThemeBinder::apply(settings::ThemeMode mode, std::optional<settings::ArgbColor> primaryColor,
                        std::optional<theme::Argb> accentColor) {
  const theme::Argb seed = seedFor(primaryColor, accentColor);
  // Before the first apply() seed_ is empty, so any seed differs and schemes are generated.
  if (seed_ != seed) {
    seed_ = seed;
    ++generations_;
    theme_.setSchemes(theme::themeSchemesForSeed(seed));
  }
  // Called after setSchemes(), so one apply() can emit changed() twice.
  theme_.setThemeMode(mode);
}

}  // namespace vellicor::style
