#pragma once

#include "core/settings/settings_notifier.h"

#include <QColor>
#include <QObject>
#include <QString>

namespace vellicor::ui {

// The settings as the views read and change them: one property per setting, all announced by
// `changed` whenever the settings notifier publishes a new state, and one setter per setting
// that calls the notifier's (a failing setter is logged by the notifier's caller, not here).
// UI thread only; the notifier must outlive the model.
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

  // An unknown mode name or language tag is ignored.
  Q_INVOKABLE void setThemeMode(const QString& mode);
  Q_INVOKABLE void setPrimaryColor(const QColor& color);  // an invalid colour clears it
  Q_INVOKABLE void setLocale(const QString& tag);         // "" follows the system
  Q_INVOKABLE void setHistoryDepth(qint64 depth);
  Q_INVOKABLE void setHistoryEncryption(bool value);
  Q_INVOKABLE void setAutostart(bool value);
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
