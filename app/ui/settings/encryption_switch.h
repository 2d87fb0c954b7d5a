#pragma once

#include "core/clipboard/clipboard_state_notifier.h"
#include "core/history/history_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/settings/settings_notifier.h"

#include <QObject>
#include <QString>

namespace vellicor::ui {

// The history-encryption row, after the user confirmed the switch: the history is cleared,
// the setting stored, the store reset to the box of the new setting, and the clipboard read
// again as the first entry (under the application of the newest entry, when that was the
// clipboard's). Also tells whether the history is really encrypted. Failures raise their
// error. UI thread only; every service must outlive this object.
class EncryptionSwitch : public QObject {
  Q_OBJECT
  // Encryption is on, but the history is kept in the plain box (no keyring was reachable).
  Q_PROPERTY(bool encryptionUnavailable READ encryptionUnavailable NOTIFY changed)

 public:
  struct Services {
    settings::SettingsNotifier& settings;
    history::HistoryNotifier& history;
    clipboard::ClipboardStateNotifier& clipboardState;
    persistence::PersistenceService& persistence;
  };

  explicit EncryptionSwitch(Services services, QObject* parent = nullptr);

  bool encryptionUnavailable() const;

  // Nothing when `value` is the current setting or a switch is still running.
  Q_INVOKABLE void changeHistoryEncryption(bool value);

 signals:
  // The settings changed, or a switch finished (successfully or not).
  void changed();
  void errorRaised(const QString& message);

 private:
  Services services_;
  state::Notifier<settings::SettingsState>::Subscription settingsSubscription_;
  bool busy_ = false;
};

}  // namespace vellicor::ui
