/*
 * Builds every settings-page controller from one Services bundle. Each controller gets the shared
 * notifiers it needs, and each callback is moved into the one controller that uses it. The error
 * signals of the autostart row, the encryption switch and the translation export are forwarded as
 * this object's own errorRaised.
 */
#include "ui/settings/settings_actions.h"

namespace vellicor::ui {

// The controllers are members and children both: QML never takes them for its own.
SettingsActions::SettingsActions(Services services, QObject* parent)
    : QObject(parent),
      color_(services.settings, services.accentColor, this),
      historyLimit_(services.settings, this),
      autostart_(services.settings, std::move(services.syncAutostart), this),
      encryption_({.settings = services.settings,
                   .history = services.history,
                   .clipboardState = services.clipboardState,
                   .persistence = services.persistence},
                  this),
      hotkeys_(services.settings, std::move(services.suspendHotkeys), this),
      language_(services.settings, services.languages, this),
      translationExport_(services.settings, services.languages, std::move(services.chooseSaveFile),
                         this),
      links_(std::move(services.openUrl), this) {
  // Only these three controllers' errors are forwarded, so QML needs to listen to just one
  // errorRaised.
  connect(&autostart_, &AutostartRow::errorRaised, this, &SettingsActions::errorRaised);
  connect(&encryption_, &EncryptionSwitch::errorRaised, this, &SettingsActions::errorRaised);
  connect(&translationExport_, &TranslationExport::errorRaised, this,
          &SettingsActions::errorRaised);
}

// Members are destroyed before the QObject base, and each child leaves its parent's child list as
// it goes, so the base never deletes them a second time.
SettingsActions::~SettingsActions() = default;

}  // namespace vellicor::ui
