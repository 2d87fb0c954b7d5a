/*
 * Backs the accent colour setting by combining the stored primary colour with the system accent
 * colour. Every write goes through setPrimaryColor, and a failure is logged. A change in either
 * notifier emits changed, so all three QML properties read again. No stored colour means
 * "dynamic": the swatch follows the system accent, or the default when there is none.
 */
#include "ui/settings/accent_color_choice.h"

#include "ui/settings/settings_log.h"

namespace vellicor::ui {

AccentColorChoice::AccentColorChoice(
    settings::SettingsNotifier& settings,
    state::Notifier<std::optional<settings::ArgbColor>>& accentColor, QObject* parent)
    : QObject(parent), settings_(settings), accentColor_(accentColor) {
  // Both listeners only emit changed; the properties compute their values on read.
  settingsSubscription_ =
      settings_.listen([this](const settings::SettingsState&) { emit changed(); });
  accentSubscription_ =
      accentColor_.listen([this](const std::optional<settings::ArgbColor>&) { emit changed(); });
}

QColor AccentColorChoice::accentColor() const {
  const auto& accent = accentColor_.value();
  // An invalid QColor when the system gives no accent.
  return accent ? QColor::fromRgba(accent->argb) : QColor();
}

// Precedence: the stored colour, then the system accent, then kDefaultColor.
QColor AccentColorChoice::effectiveColor() const {
  if (const auto& stored = settings_.value().primaryColor) {
    return QColor::fromRgba(stored->argb);
  }
  if (const auto& accent = accentColor_.value()) {
    return QColor::fromRgba(accent->argb);
  }
  return QColor::fromRgba(kDefaultColor);
}

QString AccentColorChoice::colorKind() const {
  const auto& stored = settings_.value().primaryColor;
  if (!stored) {
    return QStringLiteral("dynamic");
  }
  // A colour equal to kDefaultColor counts as "default" even when it was picked on the wheel.
  return stored->argb == kDefaultColor ? QStringLiteral("default") : QStringLiteral("custom");
}

void AccentColorChoice::pickColor(const QColor& color) {
  if (!color.isValid()) {
    return;
  }
  QColor opaque = color;
  // A translucent pick is stored opaque: alpha 128 becomes 255, with the same RGB.
  opaque.setAlpha(255);
  logSettingsFailure(
      settings_.setPrimaryColor(settings::ArgbColor{static_cast<std::uint32_t>(opaque.rgba())}),
      this, QStringLiteral("change the primary colour"));
}

void AccentColorChoice::toggleDynamicColor() {
  std::optional<settings::ArgbColor> next;
  // With a colour stored, next stays empty and clears it, making the colour dynamic. With none
  // stored, the default colour is stored, leaving dynamic mode.
  if (!settings_.value().primaryColor) {
    next = settings::ArgbColor{kDefaultColor};
  }
  logSettingsFailure(settings_.setPrimaryColor(next), this,
                     QStringLiteral("change the primary colour"));
}

void AccentColorChoice::restoreColor(const QVariant& color) {
  // A value that cannot convert, such as undefined from QML, becomes an invalid colour and stores
  // none. A valid colour is stored with its alpha as given.
  const QColor value = color.canConvert<QColor>() ? color.value<QColor>() : QColor();
  std::optional<settings::ArgbColor> stored;
  if (value.isValid()) {
    stored = settings::ArgbColor{static_cast<std::uint32_t>(value.rgba())};
  }
  logSettingsFailure(settings_.setPrimaryColor(stored), this,
                     QStringLiteral("restore the primary colour"));
}

QString AccentColorChoice::colorHex(const QColor& color) {
  // name(HexRgb) gives "#rrggbb"; dropping the "#" and uppercasing gives, for example, "1A2B3C".
  // Alpha is dropped.
  return color.name(QColor::HexRgb).mid(1).toUpper();
}

QColor AccentColorChoice::colorFromHex(const QString& text) {
  QString hex = text.trimmed();
  if (hex.startsWith(QLatin1Char('#'))) {
    hex = hex.mid(1);
  }
  if (hex.size() != 6) {
    return {};
  }
  for (const QChar c : hex) {
    // Every one of the six characters must be a digit or a to f in either case; anything else
    // gives an invalid colour.
    if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) {
      return {};
    }
  }
  // The "#" is put back for QColor's string form, #RRGGBB.
  return QColor(QLatin1Char('#') + hex);
}

}  // namespace vellicor::ui
