#pragma once

#include "core/settings/settings_notifier.h"

#include <QColor>
#include <QObject>
#include <QString>

namespace vellicor::ui {

// The settings as the views read them: one property per setting, all announced by `changed`
// whenever the settings notifier publishes a new state. The settings whose change is the
// notifier's setter alone are changed here too (a failure is logged on "Settings"); the ones
// whose change does more (the colour, the language, the history depth and encryption, start
// at login, the hotkeys) change only through their row's controller (ui/settings). UI thread
// only; the notifier must outlive the model.
class SettingsModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)  // "system", "light", "dark"
  Q_PROPERTY(bool hasPrimaryColor READ hasPrimaryColor NOTIFY changed)
  Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY changed)  // invalid when none
  Q_PROPERTY(QString locale READ locale NOTIFY changed)  // language tag; "" follows the system
  Q_PROPERTY(qint64 historyDepth READ historyDepth NOTIFY changed)
  Q_PROPERTY(bool historyEncryption READ historyEncryption NOTIFY changed)
  Q_PROPERTY(bool autostart READ autostart NOTIFY changed)
  Q_PROPERTY(bool showNotifications READ showNotifications NOTIFY changed)
  Q_PROPERTY(bool notificationSound READ notificationSound NOTIFY changed)
  Q_PROPERTY(bool preserveFormatting READ preserveFormatting NOTIFY changed)
  Q_PROPERTY(bool ignoreImages READ ignoreImages NOTIFY changed)
  Q_PROPERTY(bool ignoreFiles READ ignoreFiles NOTIFY changed)
  Q_PROPERTY(bool keepOnTop READ keepOnTop NOTIFY changed)
  Q_PROPERTY(bool edgeTrigger READ edgeTrigger NOTIFY changed)
  Q_PROPERTY(bool slideAnimation READ slideAnimation NOTIFY changed)
  Q_PROPERTY(bool windowOnRight READ windowOnRight NOTIFY changed)
  Q_PROPERTY(QString showHotkeyMain READ showHotkeyMain NOTIFY changed)  // stored JSON
  Q_PROPERTY(QString pastePreviousHotkey READ pastePreviousHotkey NOTIFY changed)
  Q_PROPERTY(QString pasteSequentialHotkey READ pasteSequentialHotkey NOTIFY changed)

 public:
  explicit SettingsModel(settings::SettingsNotifier& settings, QObject* parent = nullptr);

  const settings::SettingsState& state() const { return settings_.value(); }
  settings::SettingsNotifier& notifier() const { return settings_; }

  QString themeMode() const;
  bool hasPrimaryColor() const { return state().primaryColor.has_value(); }
  QColor primaryColor() const;
  QString locale() const;
  qint64 historyDepth() const { return state().historyDepth; }
  bool historyEncryption() const { return state().historyEncryption; }
  bool autostart() const { return state().autostart; }
  bool showNotifications() const { return state().showNotifications; }
  bool notificationSound() const { return state().notificationSound; }
  bool preserveFormatting() const { return state().preserveFormatting; }
  bool ignoreImages() const { return state().ignoreImages; }
  bool ignoreFiles() const { return state().ignoreFiles; }
  bool keepOnTop() const { return state().keepOnTop; }
  bool edgeTrigger() const { return state().edgeTrigger; }
  bool slideAnimation() const { return state().slideAnimation; }
  bool windowOnRight() const { return state().windowOnRight; }
  QString showHotkeyMain() const { return state().showHotkeyMain; }
  QString pastePreviousHotkey() const { return state().pastePreviousHotkey; }
  QString pasteSequentialHotkey() const { return state().pasteSequentialHotkey; }

  // "system", "light" or "dark"; an unknown name is ignored. The window effect follows the
  // theme's brightness by itself (the desktop integration watches the theme).
  Q_INVOKABLE void setThemeMode(const QString& mode);
  // The notification check and the withdrawal of shown ones follow the setting by themselves.
  Q_INVOKABLE void setShowNotifications(bool value);
  Q_INVOKABLE void setNotificationSound(bool value);
  Q_INVOKABLE void setPreserveFormatting(bool value);
  Q_INVOKABLE void setIgnoreImages(bool value);
  Q_INVOKABLE void setIgnoreFiles(bool value);
  Q_INVOKABLE void setKeepOnTop(bool value);
  Q_INVOKABLE void setEdgeTrigger(bool value);
  Q_INVOKABLE void setSlideAnimation(bool value);
  Q_INVOKABLE void setWindowOnRight(bool value);

 signals:
  void changed();

 private:
  void run(const QString& what, QFuture<void> change);

  settings::SettingsNotifier& settings_;
  state::Notifier<settings::SettingsState>::Subscription subscription_;
};

}  // namespace vellicor::ui
