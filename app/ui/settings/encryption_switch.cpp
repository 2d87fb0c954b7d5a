/*
 * Switches history encryption in a fixed order. It clears every history entry, stores the new
 * setting, resets the history store for it, then forces a clipboard read so the current clipboard
 * returns as an entry. busy_ blocks overlapping switches, and finish emits changed so the switch
 * state is read again. A failure at any step raises errorRaised with the exception text.
 */
#include "ui/settings/encryption_switch.h"

#include <QPointer>

#include <exception>

namespace vellicor::ui {

EncryptionSwitch::EncryptionSwitch(Services services, QObject* parent)
    : QObject(parent), services_(services) {
  settingsSubscription_ =
      services_.settings.listen([this](const settings::SettingsState&) { emit changed(); });
}

bool EncryptionSwitch::encryptionUnavailable() const {
  // True only when encryption is on but the opened history box is the plain one.
  if (!services_.settings.value().historyEncryption) {
    return false;
  }
  const persistence::HistoryBox* box = services_.persistence.historyBox();
  return box != nullptr &&
         box->box().name() == QLatin1String(persistence::PersistenceService::kPlainBox);
}

void EncryptionSwitch::changeHistoryEncryption(bool value) {
  // A request is ignored while a switch runs or when the value is unchanged.
  if (busy_ || value == services_.settings.value().historyEncryption) {
    return;
  }
  busy_ = true;
  std::optional<QString> appName;
  const auto& history = services_.history.value();
  // Remembers the newest entry's app when the clipboard state has a history id, so the re-read
  // entry keeps it.
  if (services_.clipboardState.value().historyId && !history.isEmpty()) {
    appName = history.first().appName;
  }
  QPointer<EncryptionSwitch> self(this);
  const auto finish = [self] {
    if (self) {
      self->busy_ = false;
      emit self->changed();
    }
  };
  QFuture<void> cleared;
  try {
    cleared = services_.history
                  .dispatch(history::RemoveEntriesAction{
                      [](const records::ClipboardEntry&) { return true; }})
                  .then([](const history::HistoryList&) {});
  } catch (const std::exception& e) {
    // A dispatch that throws at once is reported here, before any continuation exists.
    emit errorRaised(QString::fromUtf8(e.what()));
    finish();
    return;
  }
  // Each unwrap flattens the future a step returns, so the next step waits for it to finish.
  cleared.then(this, [self, value] { return self->services_.settings.setHistoryEncryption(value); })
      .unwrap()
      .then(this, [self, value] { return self->services_.persistence.resetHistoryStore(value); })
      .unwrap()
      .then(this,
            [self, appName, finish] {
              self->services_.clipboardState.dispatch(
                  clipboard::ReadClipboardAction{.force = true, .appName = appName});
              finish();
            })
      .onFailed(this, [self, finish](const std::exception& e) {
        if (self) {
          emit self->errorRaised(QString::fromUtf8(e.what()));
        }
        finish();
      });
}

}  // namespace vellicor::ui
