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
  // Reads the portal at once (waits at most `timeoutMs` for it, only when the portal's
  // service is on the bus) and subscribes to its changes.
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
