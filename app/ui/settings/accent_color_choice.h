#pragma once

#include "core/settings/argb_color.h"
#include "core/settings/settings_notifier.h"
#include "core/state/notifier.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace vellicor::ui {

// The accent colour row and its dialog: the swatch's colour and what kind it is, and the
// dialog's picks. A picked colour is stored at once (opaque); "Dynamic color" stores the
// default colour when none is stored and none otherwise; Cancel stores the opening value
// again. UI thread only; the notifiers must outlive this object.
class AccentColorChoice : public QObject {
  Q_OBJECT
  // The system accent colour; invalid when the system gives none.
  Q_PROPERTY(QColor accentColor READ accentColor NOTIFY changed)
  // The colour the swatch and the colour wheel start with: the stored colour, else the
  // accent colour, else the default.
  Q_PROPERTY(QColor effectiveColor READ effectiveColor NOTIFY changed)
  // "dynamic" (no colour stored), "default" (the default colour) or "custom".
  Q_PROPERTY(QString colorKind READ colorKind NOTIFY changed)

 public:
  static constexpr std::uint32_t kDefaultColor = 0xFF607D8B;

  AccentColorChoice(settings::SettingsNotifier& settings,
                    state::Notifier<std::optional<settings::ArgbColor>>& accentColor,
                    QObject* parent = nullptr);

  QColor accentColor() const;
  QColor effectiveColor() const;
  QString colorKind() const;

  Q_INVOKABLE void pickColor(const QColor& color);
  Q_INVOKABLE void toggleDynamicColor();
  // An invalid colour or undefined: none.
  Q_INVOKABLE void restoreColor(const QVariant& color);
  // A colour as RRGGBB, and the colour of such a text ("#" and blanks allowed; invalid for
  // anything else).
  Q_INVOKABLE static QString colorHex(const QColor& color);
  Q_INVOKABLE static QColor colorFromHex(const QString& text);

 signals:
  void changed();

 private:
  settings::SettingsNotifier& settings_;
  state::Notifier<std::optional<settings::ArgbColor>>& accentColor_;
  state::Notifier<settings::SettingsState>::Subscription settingsSubscription_;
  state::Notifier<std::optional<settings::ArgbColor>>::Subscription accentSubscription_;
};

}  // namespace vellicor::ui
