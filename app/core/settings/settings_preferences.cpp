/*
 * Maps each settings field to its preference key on a PreferenceStore: loads pair a typed get with
 * a fallback, and saves call the matching typed set or remove. loadSettings calls every
 * single-field loader, so the notifier's initial state uses the same defaults as the individual
 * loads. The window side's default is computed from the current UI locale at load time rather than
 * stored. window_width lies outside SettingsState and has only its own load and save.
 */
#include "core/settings/settings_preferences.h"

#include "core/settings/settings_keys.h"

namespace vellicor::settings {

SettingsPreferences::SettingsPreferences(preferences::PreferenceStore& store,
                                         CurrentLocale currentLocale)
    : store_(store), currentLocale_(std::move(currentLocale)) {}

// Each key is checked on its own, so a store that already holds some keys keeps them and gains
// only the missing ones; a second call writes nothing.
void SettingsPreferences::seedFirstStart() {
  if (!store_.containsKey(keys::version)) {
    store_.setInt(keys::version, 1);
  }
  if (!store_.containsKey(keys::historyEncryption)) {
    store_.setBool(keys::historyEncryption, true);
  }
  // Pairs each hotkey key with its default JSON so the three share one absent-check loop.
  const struct {
    const char* key;
    const char* json;
  } hotkeys[] = {{keys::showHotkeyMain, defaultShowHotkeyMainJson},
                 {keys::pastePreviousHotkey, defaultPastePreviousHotkeyJson},
                 {keys::pasteSequentialHotkey, defaultPasteSequentialHotkeyJson}};
  for (const auto& hotkey : hotkeys) {
    if (!store_.containsKey(hotkey.key)) {
      store_.setString(hotkey.key, hotkey.json);
    }
  }
}

bool SettingsPreferences::defaultWindowOnRight() const {
  // Compared with the code i18n::languageCode returns, so every locale of these languages counts;
  // currentLocale_ is called on each use, so the result follows later language changes.
  static const QStringList rightToLeft = {"ar", "fa", "he", "ur"};
  return !rightToLeft.contains(i18n::languageCode(currentLocale_()));
}

// Each field is read separately; since loads do not fail, an unreadable key yields only that
// field's default.
SettingsState SettingsPreferences::loadSettings() const {
  SettingsState s;
  s.themeMode = loadThemeMode();
  s.primaryColor = loadPrimaryColor();
  s.locale = loadLocale();
  s.historyDepth = loadHistoryDepth();
  s.historyEncryption = loadHistoryEncryption();
  s.autostart = loadAutostart();
  s.showNotifications = loadShowNotifications();
  s.notificationSound = loadNotificationSound();
  s.preserveFormatting = loadPreserveFormatting();
  s.ignoreImages = loadIgnoreImages();
  s.ignoreFiles = loadIgnoreFiles();
  s.keepOnTop = loadKeepOnTop();
  s.edgeTrigger = loadEdgeTrigger();
  s.slideAnimation = loadSlideAnimation();
  s.windowOnRight = loadWindowOnRight();
  s.showHotkeyMain = loadShowHotkeyMain();
  s.pastePreviousHotkey = loadPastePreviousHotkey();
  s.pasteSequentialHotkey = loadPasteSequentialHotkey();
  return s;
}

// An empty optional from getBool, whether the key is absent or holds another type, gives fallback.
bool SettingsPreferences::loadBool(const char* key, bool fallback) const {
  return store_.getBool(key).value_or(fallback);
}

QString SettingsPreferences::loadText(const char* key, const char* fallback) const {
  return store_.getString(key).value_or(QString(fallback));
}

ThemeMode SettingsPreferences::loadThemeMode() const {
  const std::optional<QString> name = store_.getString(keys::themeMode);
  // An absent key and an unrecognised name both give ThemeMode::system instead of an error.
  return name ? themeModeFromName(*name).value_or(ThemeMode::system) : ThemeMode::system;
}

std::optional<ArgbColor> SettingsPreferences::loadPrimaryColor() const {
  // Read back as a signed 64-bit integer. Saving widens the unsigned argb without a sign change,
  // so 0xff607d8b is stored as 4284513675, and the mask below returns it unchanged.
  const std::optional<qint64> value = store_.getInt(keys::primaryColor);
  if (!value) {
    return std::nullopt;
  }
  // Only 32-bit ARGB values are written; the low 32 bits are the colour.
  return ArgbColor{static_cast<std::uint32_t>(static_cast<quint64>(*value) & 0xFFFFFFFFu)};
}

std::optional<i18n::AppLocale> SettingsPreferences::loadLocale() const {
  const std::optional<QString> tag = store_.getString(keys::locale);
  if (!tag) {
    return std::nullopt;
  }
  // Needs an exact languageTag match; a stored tag that matches no entry falls through to none,
  // meaning the UI follows the system language.
  for (i18n::AppLocale locale : i18n::appLocales()) {
    if (i18n::languageTag(locale) == *tag) {
      return locale;
    }
  }
  return std::nullopt;
}

qint64 SettingsPreferences::loadHistoryDepth() const {
  // 200 when absent. The value is returned unclamped, so readers apply clampHistoryDepth; a stored
  // 5 loads as 5 and is used as 10.
  return store_.getInt(keys::historyDepth).value_or(200);
}

bool SettingsPreferences::loadHistoryEncryption() const {
  return loadBool(keys::historyEncryption, true);
}
bool SettingsPreferences::loadAutostart() const {
  return loadBool(keys::autostart, true);
}
bool SettingsPreferences::loadShowNotifications() const {
  return loadBool(keys::showNotifications, true);
}
bool SettingsPreferences::loadNotificationSound() const {
  return loadBool(keys::notificationSound, false);
}
bool SettingsPreferences::loadPreserveFormatting() const {
  return loadBool(keys::preserveFormatting, false);
}
bool SettingsPreferences::loadIgnoreImages() const {
  return loadBool(keys::ignoreImages, false);
}
bool SettingsPreferences::loadIgnoreFiles() const {
  return loadBool(keys::ignoreFiles, false);
}
bool SettingsPreferences::loadKeepOnTop() const {
  return loadBool(keys::keepOnTop, false);
}
bool SettingsPreferences::loadEdgeTrigger() const {
  return loadBool(keys::edgeTrigger, true);
}
bool SettingsPreferences::loadSlideAnimation() const {
  return loadBool(keys::slideAnimation, true);
}

// When window_side is absent, the default is computed now from the UI language and not written
// back, so it can change with the language until the user picks a side.
bool SettingsPreferences::loadWindowOnRight() const {
  const std::optional<bool> stored = store_.getBool(keys::windowSide);
  return stored ? *stored : defaultWindowOnRight();
}

QString SettingsPreferences::loadShowHotkeyMain() const {
  return loadText(keys::showHotkeyMain, defaultShowHotkeyMainJson);
}
QString SettingsPreferences::loadPastePreviousHotkey() const {
  return loadText(keys::pastePreviousHotkey, defaultPastePreviousHotkeyJson);
}
QString SettingsPreferences::loadPasteSequentialHotkey() const {
  return loadText(keys::pasteSequentialHotkey, defaultPasteSequentialHotkeyJson);
}

std::optional<double> SettingsPreferences::loadWindowWidth() const {
  return store_.getDouble(keys::windowWidth);
}

void SettingsPreferences::saveThemeMode(ThemeMode mode) {
  store_.setString(keys::themeMode, themeModeName(mode));
}

void SettingsPreferences::savePrimaryColor(std::optional<ArgbColor> color) {
  if (color) {
    // Widened to qint64, so an ARGB value with a high alpha stays positive in the store.
    store_.setInt(keys::primaryColor, static_cast<qint64>(color->argb));
  } else {
    store_.remove(keys::primaryColor);
  }
}

void SettingsPreferences::saveLocale(std::optional<i18n::AppLocale> locale) {
  if (locale) {
    store_.setString(keys::locale, i18n::languageTag(*locale));
  } else {
    store_.remove(keys::locale);
  }
}

// Stored without clamping: 50000 is written and loaded as 50000, and only readers cap it at 10000.
void SettingsPreferences::saveHistoryDepth(qint64 depth) {
  store_.setInt(keys::historyDepth, depth);
}
void SettingsPreferences::saveHistoryEncryption(bool v) {
  store_.setBool(keys::historyEncryption, v);
}
void SettingsPreferences::saveAutostart(bool v) {
  store_.setBool(keys::autostart, v);
}
void SettingsPreferences::saveShowNotifications(bool v) {
  store_.setBool(keys::showNotifications, v);
}
void SettingsPreferences::saveNotificationSound(bool v) {
  store_.setBool(keys::notificationSound, v);
}
void SettingsPreferences::savePreserveFormatting(bool v) {
  store_.setBool(keys::preserveFormatting, v);
}
void SettingsPreferences::saveIgnoreImages(bool v) {
  store_.setBool(keys::ignoreImages, v);
}
void SettingsPreferences::saveIgnoreFiles(bool v) {
  store_.setBool(keys::ignoreFiles, v);
}
void SettingsPreferences::saveKeepOnTop(bool v) {
  store_.setBool(keys::keepOnTop, v);
}
void SettingsPreferences::saveEdgeTrigger(bool v) {
  store_.setBool(keys::edgeTrigger, v);
}
void SettingsPreferences::saveSlideAnimation(bool v) {
  store_.setBool(keys::slideAnimation, v);
}
void SettingsPreferences::saveWindowOnRight(bool v) {
  store_.setBool(keys::windowSide, v);
}
void SettingsPreferences::saveShowHotkeyMain(const QString& json) {
  store_.setString(keys::showHotkeyMain, json);
}
void SettingsPreferences::savePastePreviousHotkey(const QString& json) {
  store_.setString(keys::pastePreviousHotkey, json);
}
void SettingsPreferences::savePasteSequentialHotkey(const QString& json) {
  store_.setString(keys::pasteSequentialHotkey, json);
}
void SettingsPreferences::saveWindowWidth(double width) {
  store_.setDouble(keys::windowWidth, width);
}

}  // namespace vellicor::settings
