/*
 * Declares Theme and the isDarkMode rule it applies. Each colour getter hands a pointer to a
 * ColorScheme member to color(), which reads the scheme in force at call time, so one changed()
 * signal covers every colour. The two setters snapshot the scheme and let applyChange() decide
 * whether to emit. Fonts are built on each read from the type scale, and the layout values are
 * fixed literals, so both are CONSTANT to QML.
 */
#pragma once

#include "core/settings/theme_mode.h"
#include "ui/style/dark_preference.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/type_scale.h"

#include <QColor>
#include <QFont>
#include <QObject>

namespace vellicor::style {

// The light and dark Material 3 themes as QML sees them: every colour role of the scheme in
// force, the type scale, and the shape and spacing constants of the views. Exposed to QML as
// the QML singleton `Theme`. The scheme in force is the dark one when the mode is dark, or
// system while the desktop prefers dark; otherwise the light one. Colour properties and
// `dark` notify through changed(); fonts and constants never change. UI thread only; the
// preference must outlive the theme.
class Theme : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool dark READ isDark NOTIFY changed)
  Q_PROPERTY(QColor primary READ primary NOTIFY changed)
  Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
  Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
  Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
  Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY changed)
  Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY changed)
  Q_PROPERTY(QColor tertiary READ tertiary NOTIFY changed)
  Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY changed)
  Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY changed)
  Q_PROPERTY(QColor error READ error NOTIFY changed)
  Q_PROPERTY(QColor onError READ onError NOTIFY changed)
  Q_PROPERTY(QColor errorContainer READ errorContainer NOTIFY changed)
  Q_PROPERTY(QColor onErrorContainer READ onErrorContainer NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
  Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor surfaceDim READ surfaceDim NOTIFY changed)
  Q_PROPERTY(QColor surfaceBright READ surfaceBright NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainer READ surfaceContainer NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh NOTIFY changed)
  Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest NOTIFY changed)
  Q_PROPERTY(QColor outline READ outline NOTIFY changed)
  Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
  Q_PROPERTY(QColor inverseSurface READ inverseSurface NOTIFY changed)
  Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface NOTIFY changed)
  Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY changed)
  Q_PROPERTY(QColor shadow READ shadow NOTIFY changed)
  Q_PROPERTY(QColor scrim READ scrim NOTIFY changed)
  Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
  Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
  Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)
  Q_PROPERTY(QFont headlineLarge READ headlineLarge CONSTANT)
  Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
  Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
  Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
  Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
  Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
  Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
  Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
  Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
  Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
  Q_PROPERTY(QFont labelMedium READ labelMedium CONSTANT)
  Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)
  // Visual density of controls (compact: -2 horizontally and vertically).
  Q_PROPERTY(int density READ density CONSTANT)
  Q_PROPERTY(int menuRadius READ menuRadius CONSTANT)
  Q_PROPERTY(int cardRadius READ cardRadius CONSTANT)
  Q_PROPERTY(int sectionRadius READ sectionRadius CONSTANT)
  Q_PROPERTY(int dialogRadius READ dialogRadius CONSTANT)
  Q_PROPERTY(int iconSize READ iconSize CONSTANT)
  Q_PROPERTY(int smallIconSize READ smallIconSize CONSTANT)
  Q_PROPERTY(int iconButtonSize READ iconButtonSize CONSTANT)
  Q_PROPERTY(int compactIconButtonSize READ compactIconButtonSize CONSTANT)
  Q_PROPERTY(int spacingSmall READ spacingSmall CONSTANT)
  Q_PROPERTY(int spacing READ spacing CONSTANT)
  Q_PROPERTY(int spacingLarge READ spacingLarge CONSTANT)
  Q_PROPERTY(qreal secondaryTextOpacity READ secondaryTextOpacity CONSTANT)

 public:
  // Starts with the schemes of the default seed in the system mode.
  explicit Theme(DarkPreference& preference, QObject* parent = nullptr);

  // Replaces both schemes; changed() when the scheme in force differs.
  void setSchemes(const theme::ThemeSchemes& schemes);
  // changed() when the brightness in force differs.
  void setThemeMode(settings::ThemeMode mode);

  // Both schemes, whatever the mode.
  const theme::ThemeSchemes& schemes() const { return schemes_; }
  // The mode as set; system is not resolved to a brightness.
  settings::ThemeMode themeMode() const { return mode_; }
  // Recomputed on every call from the mode and the preference; no brightness is cached.
  bool isDark() const;
  // The reference points into schemes_ and may switch between calls when the mode or desktop
  // changes. A caller that needs a fixed value copies it, as setSchemes() does.
  const theme::ColorScheme& scheme() const { return isDark() ? schemes_.dark : schemes_.light; }

  // A new role needs a ColorScheme field, a getter like these and a Q_PROPERTY notifying through
  // changed(). The tests check that every role listed by theme::schemeRoles() is a property.
  QColor primary() const { return color(&theme::ColorScheme::primary); }
  QColor onPrimary() const { return color(&theme::ColorScheme::onPrimary); }
  QColor primaryContainer() const { return color(&theme::ColorScheme::primaryContainer); }
  QColor onPrimaryContainer() const { return color(&theme::ColorScheme::onPrimaryContainer); }
  QColor secondary() const { return color(&theme::ColorScheme::secondary); }
  QColor onSecondary() const { return color(&theme::ColorScheme::onSecondary); }
  QColor secondaryContainer() const { return color(&theme::ColorScheme::secondaryContainer); }
  QColor onSecondaryContainer() const { return color(&theme::ColorScheme::onSecondaryContainer); }
  QColor tertiary() const { return color(&theme::ColorScheme::tertiary); }
  QColor onTertiary() const { return color(&theme::ColorScheme::onTertiary); }
  QColor tertiaryContainer() const { return color(&theme::ColorScheme::tertiaryContainer); }
  QColor onTertiaryContainer() const { return color(&theme::ColorScheme::onTertiaryContainer); }
  QColor error() const { return color(&theme::ColorScheme::error); }
  QColor onError() const { return color(&theme::ColorScheme::onError); }
  QColor errorContainer() const { return color(&theme::ColorScheme::errorContainer); }
  QColor onErrorContainer() const { return color(&theme::ColorScheme::onErrorContainer); }
  // The surface roles go through color() like the others, so they switch along with the scheme in
  // force.
  QColor surface() const { return color(&theme::ColorScheme::surface); }
  QColor onSurface() const { return color(&theme::ColorScheme::onSurface); }
  QColor surfaceVariant() const { return color(&theme::ColorScheme::surfaceVariant); }
  QColor onSurfaceVariant() const { return color(&theme::ColorScheme::onSurfaceVariant); }
  QColor surfaceDim() const { return color(&theme::ColorScheme::surfaceDim); }
  QColor surfaceBright() const { return color(&theme::ColorScheme::surfaceBright); }
  QColor surfaceContainerLowest() const {
    return color(&theme::ColorScheme::surfaceContainerLowest);
  }
  QColor surfaceContainerLow() const { return color(&theme::ColorScheme::surfaceContainerLow); }
  QColor surfaceContainer() const { return color(&theme::ColorScheme::surfaceContainer); }
  QColor surfaceContainerHigh() const { return color(&theme::ColorScheme::surfaceContainerHigh); }
  QColor surfaceContainerHighest() const {
    return color(&theme::ColorScheme::surfaceContainerHighest);
  }
  QColor outline() const { return color(&theme::ColorScheme::outline); }
  QColor outlineVariant() const { return color(&theme::ColorScheme::outlineVariant); }
  QColor inverseSurface() const { return color(&theme::ColorScheme::inverseSurface); }
  QColor inverseOnSurface() const { return color(&theme::ColorScheme::inverseOnSurface); }
  QColor inversePrimary() const { return color(&theme::ColorScheme::inversePrimary); }
  QColor shadow() const { return color(&theme::ColorScheme::shadow); }
  // Read like every other role, from whichever scheme is in force.
  QColor scrim() const { return color(&theme::ColorScheme::scrim); }

  // Each read builds a new QFont from the type-scale entry of its role.
  QFont displayLarge() const { return font(theme::TypeRole::displayLarge); }
  QFont displayMedium() const { return font(theme::TypeRole::displayMedium); }
  QFont displaySmall() const { return font(theme::TypeRole::displaySmall); }
  QFont headlineLarge() const { return font(theme::TypeRole::headlineLarge); }
  QFont headlineMedium() const { return font(theme::TypeRole::headlineMedium); }
  QFont headlineSmall() const { return font(theme::TypeRole::headlineSmall); }
  QFont titleLarge() const { return font(theme::TypeRole::titleLarge); }
  QFont titleMedium() const { return font(theme::TypeRole::titleMedium); }
  QFont titleSmall() const { return font(theme::TypeRole::titleSmall); }
  QFont bodyLarge() const { return font(theme::TypeRole::bodyLarge); }
  QFont bodyMedium() const { return font(theme::TypeRole::bodyMedium); }
  QFont bodySmall() const { return font(theme::TypeRole::bodySmall); }
  QFont labelLarge() const { return font(theme::TypeRole::labelLarge); }
  QFont labelMedium() const { return font(theme::TypeRole::labelMedium); }
  QFont labelSmall() const { return font(theme::TypeRole::labelSmall); }

  // Fixed values declared CONSTANT, so QML reads them once and no signal reports a change.
  int density() const { return -2; }
  int menuRadius() const { return 8; }
  int cardRadius() const { return 8; }
  // The tests pin menuRadius to 8 and sectionRadius to 15.
  int sectionRadius() const { return 15; }
  int dialogRadius() const { return 28; }
  int iconSize() const { return 24; }
  int smallIconSize() const { return 16; }
  // An icon button's square at the compact density (48 - 2 * 4) and a compact one for
  // 16-pixel icons.
  int iconButtonSize() const { return 40; }
  int compactIconButtonSize() const { return 32; }
  // Spacing steps: 4, 8 and 16 pixels.
  int spacingSmall() const { return 4; }
  int spacing() const { return 8; }
  int spacingLarge() const { return 16; }
  // A fraction in 0..1, the range withAlpha() clamps to.
  qreal secondaryTextOpacity() const { return 0.6; }

  // The line height in pixels of a type-scale role ("bodyMedium"); 0 for an unknown name.
  Q_INVOKABLE qreal lineHeight(const QString& role) const;
  // `color` with its alpha replaced by `alpha` (0..1).
  Q_INVOKABLE QColor withAlpha(const QColor& color, qreal alpha) const;

  // Static, so a font can be built without a Theme instance.
  static QFont font(theme::TypeRole role);

 signals:
  // The notify signal of every colour property and of dark. It comes from the setters only when
  // the scheme in force changed, and from the preference only in system mode.
  void changed();

 private:
  // The Argb value goes to QColor::fromRgba, so it is read as 0xAARRGGBB.
  QColor color(theme::Argb theme::ColorScheme::*member) const;
  // Emits changed() when scheme() no longer equals the snapshot taken before the write.
  void applyChange(const theme::ColorScheme& before);

  // Not owned. Its changed signal is connected in the constructor with this object as context, so
  // the connection ends with the theme.
  DarkPreference& preference_;
  // Replaced as a whole by setSchemes(); never edited in place.
  theme::ThemeSchemes schemes_;
  // System by default, so a new theme follows the desktop.
  settings::ThemeMode mode_ = settings::ThemeMode::system;
};

// Whether a mode shows the dark scheme: dark always, light never, system as the desktop says.
bool isDarkMode(settings::ThemeMode mode, bool desktopPrefersDark);

}  // namespace vellicor::style
