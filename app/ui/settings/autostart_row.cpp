/*
 * Stores the start-at-login setting first; only once it is stored is syncAutostart asked to make
 * the system entry match.
 */
#include "ui/settings/autostart_row.h"

#include "ui/settings/settings_log.h"

#include <QPointer>

namespace vellicor::ui {

AutostartRow::AutostartRow(settings::SettingsNotifier& settings, SyncAutostart syncAutostart,
                           QObject* parent)
    : QObject(parent), settings_(settings), syncAutostart_(std::move(syncAutostart)) {}

void AutostartRow::toggleAutostart(bool value) {
  // The continuation runs later, so it checks through a QPointer that the row still exists.
  QPointer<AutostartRow> self(this);
  settings_.setAutostart(value)
      .then(this,
            [self, value] {
              // Nothing to do once the row is gone or no sync function was given.
              if (!self || !self->syncAutostart_) {
                return;
              }
              if (!self->syncAutostart_(value)) {
                // The tables have no key for this message: the text stays English.
                emit self->errorRaised(QStringLiteral("Failed to edit autostart"));
              }
            })
      .onFailed(this, [](const std::exception& e) {
        // A failed store is only logged, and no sync is attempted.
        settingsLog().warning(
            QStringLiteral("Failed to change autostart: %1").arg(QString::fromUtf8(e.what())));
      });
}

}  // namespace vellicor::ui
