/*
 * Decides between the light and dark schemes from the mode and the desktop preference. It emits
 * changed() only when the scheme in force really differs: each setter copies the scheme before it
 * writes and compares afterwards. A desktop change is passed on only in system mode. Fonts are
 * built from the type-scale table on each call.
 */
#include "ui/style/theme.h"

#include "ui/theme/accent.h"

#include <cmath>

namespace vellicor::style {

// Only system mode breaks out of the switch and defers to the desktop.
bool isDarkMode(settings::ThemeMode mode, bool desktopPrefersDark) {
  switch (mode) {
    case settings::ThemeMode::light:
      return false;
    case settings::ThemeMode::dark:
      return true;
    case settings::ThemeMode::system:
      break;
  }
  return desktopPrefersDark;
}

Theme::Theme(DarkPreference& preference, QObject* parent)
    : QObject(parent),
      preference_(preference),
      schemes_(theme::themeSchemesForSeed(theme::kDefaultSeed)) {
  // In a forced mode the desktop cannot change the scheme. In system mode this emits without
  // comparing schemes.
  connect(&preference_, &DarkPreference::changed, this, [this] {
    if (mode_ == settings::ThemeMode::system) {
      emit changed();
    }
  });
}

bool Theme::isDark() const {
  // The preference is only queried in system mode.
  return isDarkMode(mode_, mode_ == settings::ThemeMode::system && preference_.prefersDark());
}

void Theme::setSchemes(const theme::ThemeSchemes& schemes) {
  // This is a copy, not a reference: scheme() refers into schemes_, which the next line
  // overwrites.
  const theme::ColorScheme before = scheme();
  schemes_ = schemes;
  applyChange(before);
}

void Theme::setThemeMode(settings::ThemeMode mode) {
  const theme::ColorScheme before = scheme();
  mode_ = mode;
  applyChange(before);
}

void Theme::applyChange(const theme::ColorScheme& before) {
  // Needs only the scheme type's operator==.
  if (!(scheme() == before)) {
    emit changed();
  }
}

QColor Theme::color(theme::Argb theme::ColorScheme::*member) const {
  return QColor::fromRgba(scheme().*member);
}

QFont Theme::font(theme::TypeRole role) {
  const theme::TextStyleSpec& spec = theme::textStyle(role);
  QFont font;
  // Rounds the size to the nearest pixel, so 14.0 gives 14.
  font.setPixelSize(static_cast<int>(std::lround(spec.size)));
  // The spec's weight is cast as is, so it must already be on QFont's weight scale.
  font.setWeight(static_cast<QFont::Weight>(spec.weight));
  font.setLetterSpacing(QFont::AbsoluteSpacing, spec.letterSpacing);
  return font;
}

qreal Theme::lineHeight(const QString& role) const {
  for (const theme::TextStyleSpec& spec : theme::typeScale()) {
    // Linear search by exact name; the first match wins.
    if (role == QLatin1StringView(spec.name.data(), qsizetype(spec.name.size()))) {
      return spec.lineHeight;
    }
  }
  return 0;
}

QColor Theme::withAlpha(const QColor& color, qreal alpha) const {
  QColor result = color;
  result.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return result;
}

}  // namespace vellicor::style
