#pragma once

#include "core/settings/settings_notifier.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vellicor::ui {

// The start-at-login row: the setting is stored first, then the start-at-login entry follows
// it. An entry that could not be changed raises "Failed to edit autostart". UI thread only;
// the notifier must outlive this object.
class AutostartRow : public QObject {
  Q_OBJECT

 public:
  // Makes the start-at-login entry follow the setting; false when that failed. Empty: no
  // desktop services, nothing to change.
  using SyncAutostart = std::function<bool(bool enabled)>;

  AutostartRow(settings::SettingsNotifier& settings, SyncAutostart syncAutostart,
               QObject* parent = nullptr);

  Q_INVOKABLE void toggleAutostart(bool value);

 signals:
  void errorRaised(const QString& message);

 private:
  settings::SettingsNotifier& settings_;
  SyncAutostart syncAutostart_;
};

}  // namespace vellicor::ui
