#pragma once

#include "core/clipboard/clipboard_state_notifier.h"
#include "core/history/history_notifier.h"
#include "core/persistence/persistence_service.h"
#include "core/settings/argb_color.h"
#include "core/settings/settings_notifier.h"
#include "core/state/notifier.h"
#include "i18n/translation_registry.h"

#include <QColor>
#include <QFuture>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vellicor::ui {

// What the settings screen and its dialogs do beyond one setter: the operations of the rows
// that await something (history limit, start at login, encryption switch with the store
// reset, language switch, export of a translation table, hotkey recording) and the values the rows
// show that are not settings (the accent swatch, the language names, the truth about the history
// store's encryption). Exposed to QML as the context property "SettingsActions". Failures the user
// must see are emitted as errorRaised(text). UI thread only; every service must outlive this
// object.
class SettingsActions : public QObject {
  Q_OBJECT
  // The system accent colour; invalid when the system gives none.
  Q_PROPERTY(QColor accentColor READ accentColor NOTIFY changed)
  // The colour the swatch and the colour wheel start with: the stored colour, else the
  // accent colour, else the default.
  Q_PROPERTY(QColor effectiveColor READ effectiveColor NOTIFY changed)
  // "dynamic" (no colour stored), "default" (the default colour) or "custom".
  Q_PROPERTY(QString colorKind READ colorKind NOTIFY changed)
  // Encryption is on, but the history is kept in the plain box (no keyring was reachable).
  Q_PROPERTY(bool encryptionUnavailable READ encryptionUnavailable NOTIFY changed)
  // The 22 language tags in AppLocale order, and their own names (empty until loaded).
  Q_PROPERTY(QStringList languageTags READ languageTags CONSTANT)
  Q_PROPERTY(QStringList languageNames READ languageNames NOTIFY languageNamesChanged)
  // The history-limit dialog's hint, the same in every language.
  Q_PROPERTY(QString historyLimitHint READ historyLimitHint CONSTANT)
  // Changes whenever the names of keys (Qt's own texts) may have changed: a binding that reads
  // key caps reads this too, so that the caps follow a language switch once it has landed.
  Q_PROPERTY(int keyNamesRevision READ keyNamesRevision NOTIFY keyNamesChanged)

 public:
  static constexpr std::uint32_t kDefaultColor = 0xFF607D8B;
  static constexpr qint64 kMinDepth = 10;
  static constexpr qint64 kMaxDepth = 10000;

  struct Services {
    settings::SettingsNotifier& settings;
    state::Notifier<std::optional<settings::ArgbColor>>& accentColor;
    history::HistoryNotifier& history;
    clipboard::ClipboardStateNotifier& clipboardState;
    persistence::PersistenceService& persistence;
    i18n::TranslationRegistry& languages;
    // Makes the start-at-login entry follow the setting; false when that failed. Empty: no
    // desktop services, nothing to change.
    std::function<bool(bool enabled)> syncAutostart;
    std::function<void(const QUrl&)> openUrl;
    // The file-save dialog: offers `suggestedPath`, then calls `done` with the chosen path,
    // or with an empty one when the user cancelled. Empty: there is no dialog to offer.
    std::function<void(const QString& suggestedPath, std::function<void(const QString&)> done)>
        chooseSaveFile;
    // Holds back the global hotkeys (true) while the recorder is open, and lets them go
    // again (false). Empty: there are none.
    std::function<void(bool suspended)> suspendHotkeys;
  };

  explicit SettingsActions(Services services, QObject* parent = nullptr);
  ~SettingsActions() override;

  QColor accentColor() const;
  QColor effectiveColor() const;
  QString colorKind() const;
  bool encryptionUnavailable() const;
  QStringList languageTags() const;
  QStringList languageNames() const;
  QString historyLimitHint() const { return QStringLiteral("10-10000"); }

  // "system", "light" or "dark". The window effect follows the theme's brightness by itself
  // (the desktop platform watches the theme), as the notification check and withdrawal follow
  // the notification setting and the tray menu the language.
  Q_INVOKABLE void changeThemeMode(const QString& mode);
  Q_INVOKABLE void toggleShowNotifications(bool value);
  // The history-limit dialog's text: a decimal integer (64-bit) is clamped to 10..10000 and
  // stored; anything else changes nothing. True when something was stored.
  Q_INVOKABLE bool applyHistoryLimit(const QString& text);
  // Stores the setting, then syncs the start-at-login entry; errorRaised on failure.
  Q_INVOKABLE void toggleAutostart(bool value);
  // After the confirmation: clears the history, stores the setting, resets the store and
  // reads the clipboard again as the first entry. Nothing when `value` is the current one.
  Q_INVOKABLE void changeHistoryEncryption(bool value);

  int keyNamesRevision() const { return keyNamesRevision_; }
  // Qt's catalogues were swapped (the language switch has landed): key names are read again.
  void refreshKeyNames();

  // Hotkeys by row: "showMain", "pastePrevious", "pasteSequential".
  Q_INVOKABLE QStringList hotkeyCaps(const QString& row) const;
  Q_INVOKABLE QVariantMap storedHotkey(const QString& row) const;
  // One key press of the recorder: {"outcome": "recorded" | "pending" | "refused" |
  // "cancelled", "usageCode", "modifiers" (names), "caps", "text"}.
  // A paste row ("pastePrevious", "pasteSequential") refuses the keystrokes that paste by
  // themselves: outcome "refused" with the text to show as "reason".
  Q_INVOKABLE QVariantMap recordKey(int nativeScanCode, int key, int modifiers,
                                    const QString& row = {}) const;
  // While the recorder is open the global hotkeys are held back, so the recorder gets the
  // keys the user pressed; each suspend is followed by one resume.
  Q_INVOKABLE void suspendHotkeys();
  Q_INVOKABLE void resumeHotkeys();
  Q_INVOKABLE void setHotkey(const QString& row, const QVariantMap& hotkey);

  // The accent colour dialog: a picked colour is stored at once; "Dynamic color" stores the
  // default colour when none is stored and none otherwise; Cancel stores the opening value
  // again (an invalid colour or undefined: none).
  Q_INVOKABLE void pickColor(const QColor& color);
  Q_INVOKABLE void toggleDynamicColor();
  Q_INVOKABLE void restoreColor(const QVariant& color);
  // A colour as RRGGBB, and the colour of such a text ("#" and blanks allowed; invalid for
  // anything else).
  Q_INVOKABLE static QString colorHex(const QColor& color);
  Q_INVOKABLE static QColor colorFromHex(const QString& text);

  // "" follows the system. Stores the choice, then switches the language.
  Q_INVOKABLE void selectLanguage(const QString& tag);
  Q_INVOKABLE void loadAllLanguages();
  // The export of the stored language's table: the suggested file name and the write.
  Q_INVOKABLE QString exportFileName() const;
  // That name in the user's documents folder.
  Q_INVOKABLE QUrl suggestedExportFile() const;
  Q_INVOKABLE bool exportTranslation(const QUrl& file);
  // "Edit Translation": asks where to save (suggesting exportFileName in the documents
  // folder), then exports there; a cancelled dialog does nothing.
  Q_INVOKABLE void exportTranslationToChosenFile();

  // The maker's pages: "encryption", "feedback", "homepage", "site", "terms", "privacy".
  Q_INVOKABLE void openWebPage(const QString& page);
  Q_INVOKABLE QString webSiteLabel() const;

  // The logo asset for a device pixel ratio ("qrc:/assets/img/app_icon-512.png").
  Q_INVOKABLE static QString logoAsset(qreal devicePixelRatio);

  static std::optional<qint64> parseHistoryLimit(const QString& text);
  static QUrl webPage(const QString& page);

 signals:
  void changed();
  void languageNamesChanged();
  void keyNamesChanged();
  void errorRaised(const QString& message);
  // The encryption switch finished (successfully or not).
  void encryptionChanged();

 private:
  std::optional<i18n::AppLocale> storedLocale() const;

  Services services_;
  state::Notifier<settings::SettingsState>::Subscription settingsSubscription_;
  state::Notifier<std::optional<settings::ArgbColor>>::Subscription accentSubscription_;
  bool encryptionBusy_ = false;
  int keyNamesRevision_ = 0;
};

}  // namespace vellicor::ui
