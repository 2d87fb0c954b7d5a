#include "ui/settings/settings_actions.h"

#include "core/hotkeys/physical_keys.h"
#include "core/logging/logger.h"
#include "core/settings/theme_mode.h"
#include "i18n/app_locale.h"
#include "i18n/translation_assets.h"
#include "ui/settings/hotkey_keys.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <exception>

namespace vellicor::ui {

namespace {

using settings::HotkeyModifier;
using settings::RecordedHotkey;

bool isPasteRow(const QString& row) {
  return row == QLatin1String("pastePrevious") || row == QLatin1String("pasteSequential");
}

logging::Logger& log() {
  return logging::Logger::named(QStringLiteral("Settings"));
}

QString errorText(const std::exception& e) {
  return QString::fromUtf8(e.what());
}

// Logs a failure of a step nobody is told about.
void logFailure(QFuture<void> future, QObject* context, const QString& what) {
  future.onFailed(context, [what](const std::exception& e) {
    log().warning(QStringLiteral("Failed to %1: %2").arg(what, errorText(e)));
  });
}

RecordedHotkey fallbackFor(const QString& row) {
  if (row == QLatin1String("pastePrevious")) {
    return {.usageCode = 458777, .modifiers = {HotkeyModifier::control, HotkeyModifier::shift}};
  }
  if (row == QLatin1String("pasteSequential")) {
    return {.usageCode = 458777, .modifiers = {HotkeyModifier::control, HotkeyModifier::alt}};
  }
  return {.usageCode = 458758, .modifiers = {HotkeyModifier::control, HotkeyModifier::shift}};
}

std::optional<HotkeyModifier> modifierFromName(const QString& name) {
  for (const HotkeyModifier m :
       {HotkeyModifier::alt, HotkeyModifier::capsLock, HotkeyModifier::control, HotkeyModifier::fn,
        HotkeyModifier::meta, HotkeyModifier::shift}) {
    if (settings::hotkeyModifierName(m) == name) {
      return m;
    }
  }
  return std::nullopt;
}

QVariantMap toMap(const RecordedHotkey& hotkey) {
  QStringList names;
  for (const HotkeyModifier m : hotkey.modifiers) {
    names.append(settings::hotkeyModifierName(m));
  }
  return {{QStringLiteral("usageCode"), static_cast<qint64>(hotkey.usageCode)},
          {QStringLiteral("modifiers"), names},
          {QStringLiteral("caps"), hotkeyCaps(hotkey)},
          {QStringLiteral("text"), hotkeyText(hotkey)}};
}

RecordedHotkey fromMap(const QVariantMap& map) {
  RecordedHotkey hotkey;
  hotkey.usageCode =
      static_cast<std::uint32_t>(map.value(QStringLiteral("usageCode")).toLongLong());
  for (const QString& name : map.value(QStringLiteral("modifiers")).toStringList()) {
    if (const auto m = modifierFromName(name)) {
      hotkey.modifiers.append(*m);
    }
  }
  return hotkey;
}

}  // namespace

SettingsActions::SettingsActions(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  settingsSubscription_ =
      services_.settings.listen([this](const settings::SettingsState&) { emit changed(); });
  accentSubscription_ = services_.accentColor.listen(
      [this](const std::optional<settings::ArgbColor>&) { emit changed(); });
  connect(&services_.languages, &i18n::TranslationRegistry::translationsChanged, this,
          &SettingsActions::languageNamesChanged);
}

SettingsActions::~SettingsActions() = default;

QColor SettingsActions::accentColor() const {
  const auto& accent = services_.accentColor.value();
  return accent ? QColor::fromRgba(accent->argb) : QColor();
}

QColor SettingsActions::effectiveColor() const {
  if (const auto& stored = services_.settings.value().primaryColor) {
    return QColor::fromRgba(stored->argb);
  }
  if (const auto& accent = services_.accentColor.value()) {
    return QColor::fromRgba(accent->argb);
  }
  return QColor::fromRgba(kDefaultColor);
}

QString SettingsActions::colorKind() const {
  const auto& stored = services_.settings.value().primaryColor;
  if (!stored) {
    return QStringLiteral("dynamic");
  }
  return stored->argb == kDefaultColor ? QStringLiteral("default") : QStringLiteral("custom");
}

bool SettingsActions::encryptionUnavailable() const {
  if (!services_.settings.value().historyEncryption) {
    return false;
  }
  const persistence::HistoryBox* box = services_.persistence.historyBox();
  return box != nullptr &&
         box->box().name() == QLatin1String(persistence::PersistenceService::kPlainBox);
}

QStringList SettingsActions::languageTags() const {
  QStringList tags;
  for (const i18n::AppLocale locale : i18n::appLocales()) {
    tags.append(i18n::languageTag(locale));
  }
  return tags;
}

QStringList SettingsActions::languageNames() const {
  QStringList names;
  for (const i18n::AppLocale locale : i18n::appLocales()) {
    const i18n::Translations* table = services_.languages.loadedTranslations(locale);
    names.append(table ? table->languageName() : QString());
  }
  return names;
}

void SettingsActions::changeThemeMode(const QString& mode) {
  if (const auto parsed = settings::themeModeFromName(mode)) {
    logFailure(services_.settings.setThemeMode(*parsed), this,
               QStringLiteral("change the theme mode"));
  }
}

void SettingsActions::toggleShowNotifications(bool value) {
  logFailure(services_.settings.setShowNotifications(value), this,
             QStringLiteral("change notifications"));
}

std::optional<qint64> SettingsActions::parseHistoryLimit(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 value = trimmed.toLongLong(&ok, 10);
  if (!ok) {
    return std::nullopt;
  }
  return std::clamp(value, kMinDepth, kMaxDepth);
}

bool SettingsActions::applyHistoryLimit(const QString& text) {
  const auto depth = parseHistoryLimit(text);
  if (!depth) {
    return false;
  }
  logFailure(services_.settings.setHistoryDepth(*depth), this,
             QStringLiteral("change the history depth"));
  return true;
}

void SettingsActions::toggleAutostart(bool value) {
  QPointer<SettingsActions> self(this);
  services_.settings.setAutostart(value)
      .then(this,
            [self, value] {
              if (!self || !self->services_.syncAutostart) {
                return;
              }
              if (!self->services_.syncAutostart(value)) {
                // The tables have no key for this message: the text stays English.
                emit self->errorRaised(QStringLiteral("Failed to edit autostart"));
              }
            })
      .onFailed(this, [](const std::exception& e) {
        log().warning(QStringLiteral("Failed to change autostart: %1").arg(errorText(e)));
      });
}

void SettingsActions::changeHistoryEncryption(bool value) {
  if (encryptionBusy_ || value == services_.settings.value().historyEncryption) {
    return;
  }
  encryptionBusy_ = true;
  std::optional<QString> appName;
  const auto& history = services_.history.value();
  if (services_.clipboardState.value().historyId && !history.isEmpty()) {
    appName = history.first().appName;
  }
  QPointer<SettingsActions> self(this);
  const auto finish = [self] {
    if (self) {
      self->encryptionBusy_ = false;
      emit self->changed();
      emit self->encryptionChanged();
    }
  };
  QFuture<void> cleared;
  try {
    cleared = services_.history
                  .dispatch(history::RemoveEntriesAction{
                      [](const records::ClipboardEntry&) { return true; }})
                  .then([](const history::HistoryList&) {});
  } catch (const std::exception& e) {
    emit errorRaised(errorText(e));
    finish();
    return;
  }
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
          emit self->errorRaised(errorText(e));
        }
        finish();
      });
}

void SettingsActions::pickColor(const QColor& color) {
  if (!color.isValid()) {
    return;
  }
  QColor opaque = color;
  opaque.setAlpha(255);
  logFailure(services_.settings.setPrimaryColor(
                 settings::ArgbColor{static_cast<std::uint32_t>(opaque.rgba())}),
             this, QStringLiteral("change the primary colour"));
}

void SettingsActions::toggleDynamicColor() {
  std::optional<settings::ArgbColor> next;
  if (!services_.settings.value().primaryColor) {
    next = settings::ArgbColor{kDefaultColor};
  }
  logFailure(services_.settings.setPrimaryColor(next), this,
             QStringLiteral("change the primary colour"));
}

void SettingsActions::restoreColor(const QVariant& color) {
  const QColor value = color.canConvert<QColor>() ? color.value<QColor>() : QColor();
  std::optional<settings::ArgbColor> stored;
  if (value.isValid()) {
    stored = settings::ArgbColor{static_cast<std::uint32_t>(value.rgba())};
  }
  logFailure(services_.settings.setPrimaryColor(stored), this,
             QStringLiteral("restore the primary colour"));
}

QString SettingsActions::colorHex(const QColor& color) {
  return color.name(QColor::HexRgb).mid(1).toUpper();
}

QColor SettingsActions::colorFromHex(const QString& text) {
  QString hex = text.trimmed();
  if (hex.startsWith(QLatin1Char('#'))) {
    hex = hex.mid(1);
  }
  if (hex.size() != 6) {
    return {};
  }
  for (const QChar c : hex) {
    if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) {
      return {};
    }
  }
  return QColor(QLatin1Char('#') + hex);
}

void SettingsActions::refreshKeyNames() {
  ++keyNamesRevision_;
  emit keyNamesChanged();
}

QStringList SettingsActions::hotkeyCaps(const QString& row) const {
  return storedHotkey(row).value(QStringLiteral("caps")).toStringList();
}

QVariantMap SettingsActions::storedHotkey(const QString& row) const {
  const settings::SettingsState& state = services_.settings.value();
  const QString json = row == QLatin1String("pastePrevious")     ? state.pastePreviousHotkey
                       : row == QLatin1String("pasteSequential") ? state.pasteSequentialHotkey
                                                                 : state.showHotkeyMain;
  return toMap(ui::storedHotkey(json, fallbackFor(row)));
}

QVariantMap SettingsActions::recordKey(int nativeScanCode, int key, int modifiers,
                                       const QString& row) const {
  const KeyRecording recording = recordKeyPress(static_cast<std::uint32_t>(nativeScanCode), key,
                                                Qt::KeyboardModifiers::fromInt(modifiers));
  QVariantMap result;
  switch (recording.outcome) {
    case KeyRecording::Outcome::recorded:
      if (isPasteRow(row) && isPasteKeystroke(recording.hotkey)) {
        result.insert(QStringLiteral("outcome"), QStringLiteral("refused"));
        // The tables have no key for this message: the text stays English.
        result.insert(QStringLiteral("reason"),
                      QStringLiteral("%1 is the keystroke the paste sends: choose another.")
                          .arg(hotkeyText(recording.hotkey)));
        break;
      }
      result = toMap(recording.hotkey);
      result.insert(QStringLiteral("outcome"), QStringLiteral("recorded"));
      break;
    case KeyRecording::Outcome::pending:
      result.insert(QStringLiteral("outcome"), QStringLiteral("pending"));
      break;
    case KeyRecording::Outcome::refused:
      result.insert(QStringLiteral("outcome"), QStringLiteral("refused"));
      break;
    case KeyRecording::Outcome::cancelled:
      result.insert(QStringLiteral("outcome"), QStringLiteral("cancelled"));
      break;
  }
  return result;
}

void SettingsActions::suspendHotkeys() {
  if (services_.suspendHotkeys) {
    services_.suspendHotkeys(true);
  }
}

void SettingsActions::resumeHotkeys() {
  if (services_.suspendHotkeys) {
    services_.suspendHotkeys(false);
  }
}

void SettingsActions::setHotkey(const QString& row, const QVariantMap& hotkey) {
  const RecordedHotkey recorded = fromMap(hotkey);
  if (!hotkeys::findPhysicalKey(recorded.usageCode)) {
    return;
  }
  QFuture<void> change = row == QLatin1String("pastePrevious")
                             ? services_.settings.setPastePreviousHotkey(recorded)
                         : row == QLatin1String("pasteSequential")
                             ? services_.settings.setPasteSequentialHotkey(recorded)
                             : services_.settings.setShowHotkeyMain(recorded);
  logFailure(change, this, QStringLiteral("change a hotkey"));
}

std::optional<i18n::AppLocale> SettingsActions::storedLocale() const {
  return services_.settings.value().locale;
}

void SettingsActions::selectLanguage(const QString& tag) {
  std::optional<i18n::AppLocale> choice;
  for (const i18n::AppLocale locale : i18n::appLocales()) {
    if (i18n::languageTag(locale) == tag) {
      choice = locale;
    }
  }
  if (!tag.isEmpty() && !choice) {
    return;
  }
  QPointer<SettingsActions> self(this);
  services_.settings.setLocaleSetting(choice)
      .then(this,
            [self, choice] {
              if (!self) {
                return;
              }
              if (choice) {
                self->services_.languages.setLocale(*choice);
              } else {
                self->services_.languages.useSystemLocale();
              }
            })
      .onFailed(this, [](const std::exception& e) {
        log().warning(QStringLiteral("Failed to change language: %1").arg(errorText(e)));
      });
}

void SettingsActions::loadAllLanguages() {
  services_.languages.loadAllLanguages();
  emit languageNamesChanged();
}

QString SettingsActions::exportFileName() const {
  const auto locale = storedLocale();
  const QString tag = locale ? i18n::languageTag(*locale) : QStringLiteral("en");
  return QStringLiteral("%1 (%2).json")
      .arg(services_.languages.currentTranslations().productName(), tag);
}

QUrl SettingsActions::suggestedExportFile() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QUrl::fromLocalFile(QDir(folder).filePath(exportFileName()));
}

bool SettingsActions::exportTranslation(const QUrl& file) {
  const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
  if (path.isEmpty()) {
    return false;
  }
  const QByteArray bytes = i18n::readTranslationAsset(storedLocale());
  QSaveFile out(path);
  QString error;
  if (bytes.isEmpty()) {
    error = QStringLiteral("Cannot read the translation table");
  } else if (!out.open(QIODevice::WriteOnly)) {
    error = out.errorString();
  } else if (out.write(bytes) != bytes.size() || !out.commit()) {
    error = out.errorString();
  }
  if (!error.isEmpty()) {
    emit errorRaised(QStringLiteral("%1: %2").arg(path, error));
    return false;
  }
  return true;
}

void SettingsActions::exportTranslationToChosenFile() {
  if (!services_.chooseSaveFile) {
    return;
  }
  QPointer<SettingsActions> self(this);
  services_.chooseSaveFile(suggestedExportFile().toLocalFile(), [self](const QString& chosen) {
    if (self && !chosen.isEmpty()) {
      self->exportTranslation(QUrl::fromLocalFile(chosen));
    }
  });
}

QUrl SettingsActions::webPage(const QString& page) {
  static const QString site = QStringLiteral("https://vellicor.app");
  if (page == QLatin1String("encryption")) {
    return QUrl(site + QStringLiteral("/docs/encryption"));
  }
  if (page == QLatin1String("feedback")) {
    return QUrl(site + QStringLiteral("/contact"));
  }
  if (page == QLatin1String("homepage")) {
    return QUrl(site);
  }
  if (page == QLatin1String("terms")) {
    return QUrl(site + QStringLiteral("/terms"));
  }
  if (page == QLatin1String("privacy")) {
    return QUrl(site + QStringLiteral("/privacy"));
  }
  if (page == QLatin1String("site")) {
    return QUrl(QStringLiteral("https://vellicor.app"));
  }
  return {};
}

void SettingsActions::openWebPage(const QString& page) {
  const QUrl url = webPage(page);
  if (url.isValid() && services_.openUrl) {
    services_.openUrl(url);
  }
}

QString SettingsActions::webSiteLabel() const {
  return webPage(QStringLiteral("site")).host();
}

QString SettingsActions::logoAsset(qreal devicePixelRatio) {
  const qreal size = 256 * devicePixelRatio;
  if (!std::isnan(size) && size <= 256) {
    return QStringLiteral("qrc:/assets/img/app_icon-256.png");
  }
  if (!std::isnan(size) && size <= 512) {
    return QStringLiteral("qrc:/assets/img/app_icon-512.png");
  }
  return QStringLiteral("qrc:/assets/img/app_icon-1024.png");
}

}  // namespace vellicor::ui
