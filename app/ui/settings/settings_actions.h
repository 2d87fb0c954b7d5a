#pragma once

#include "ui/settings/accent_color_choice.h"
#include "ui/settings/autostart_row.h"
#include "ui/settings/encryption_switch.h"
#include "ui/settings/history_limit_row.h"
#include "ui/settings/hotkey_recorder.h"
#include "ui/settings/language_choice.h"
#include "ui/settings/product_links.h"
#include "ui/settings/translation_export.h"

#include <QObject>
#include <QString>

namespace vellicor::ui {

// The settings screen's controllers, one per row or dialog that does more than store one
// value (those rows call the setters of `Settings`, the settings model), as the one object
// QML reaches them by (the QML singleton `SettingsActions`):
// "SettingsActions.hotkeys.recordKey(...)". The failures the user must see, whichever controller
// raised them, come out as errorRaised(text). UI thread only; every service must outlive this
// object.
class SettingsActions : public QObject {
  Q_OBJECT
  Q_PROPERTY(vellicor::ui::AccentColorChoice* color READ color CONSTANT)
  Q_PROPERTY(vellicor::ui::HistoryLimitRow* historyLimit READ historyLimit CONSTANT)
  Q_PROPERTY(vellicor::ui::AutostartRow* autostart READ autostart CONSTANT)
  Q_PROPERTY(vellicor::ui::EncryptionSwitch* encryption READ encryption CONSTANT)
  Q_PROPERTY(vellicor::ui::HotkeyRecorder* hotkeys READ hotkeys CONSTANT)
  Q_PROPERTY(vellicor::ui::LanguageChoice* language READ language CONSTANT)
  Q_PROPERTY(vellicor::ui::TranslationExport* translationExport READ translationExport CONSTANT)
  Q_PROPERTY(vellicor::ui::ProductLinks* links READ links CONSTANT)

 public:
  struct Services {
    settings::SettingsNotifier& settings;
    state::Notifier<std::optional<settings::ArgbColor>>& accentColor;
    history::HistoryNotifier& history;
    clipboard::ClipboardStateNotifier& clipboardState;
    persistence::PersistenceService& persistence;
    i18n::TranslationRegistry& languages;
    AutostartRow::SyncAutostart syncAutostart;
    ProductLinks::OpenUrl openUrl;
    TranslationExport::ChooseSaveFile chooseSaveFile;
    HotkeyRecorder::SuspendHotkeys suspendHotkeys;
  };

  explicit SettingsActions(Services services, QObject* parent = nullptr);
  ~SettingsActions() override;

  AccentColorChoice* color() { return &color_; }
  HistoryLimitRow* historyLimit() { return &historyLimit_; }
  AutostartRow* autostart() { return &autostart_; }
  EncryptionSwitch* encryption() { return &encryption_; }
  HotkeyRecorder* hotkeys() { return &hotkeys_; }
  LanguageChoice* language() { return &language_; }
  TranslationExport* translationExport() { return &translationExport_; }
  ProductLinks* links() { return &links_; }

 signals:
  void errorRaised(const QString& message);

 private:
  AccentColorChoice color_;
  HistoryLimitRow historyLimit_;
  AutostartRow autostart_;
  EncryptionSwitch encryption_;
  HotkeyRecorder hotkeys_;
  LanguageChoice language_;
  TranslationExport translationExport_;
  ProductLinks links_;
};

}  // namespace vellicor::ui
