#pragma once

#include "ui/style/dark_preference.h"

#include <QDBusVariant>

#include <optional>

namespace vellicor::style {

// The desktop's dark preference from the settings portal: "color-scheme" of the namespace
// "org.freedesktop.appearance" on the session bus (1 prefer dark, 0 no preference, 2 prefer
// light), followed through the portal's SettingChanged signal. Without a portal answer the
// application palette decides: a dark window colour means dark. Needs a QGuiApplication.
class PortalDarkPreference : public DarkPreference {
  Q_OBJECT

 public:
  // Subscribes to the portal's changes and reads it: at once (waiting at most `timeoutMs`)
  // when its service is on the bus, else without waiting, the answer counting as a change.
  explicit PortalDarkPreference(int timeoutMs = 500, QObject* parent = nullptr);

  bool prefersDark() const override;

  // The portal's value as a preference: 1 dark, 0 and 2 not dark; none for anything else.
  static std::optional<bool> fromColorScheme(const QVariant& value);

 private slots:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  bool fromPalette() const;

  std::optional<bool> portal_;
};

}  // namespace vellicor::style
