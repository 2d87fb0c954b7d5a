/*
 * Defines every text key once in an X-macro list and expands it into both the TextKey enum and the
 * kTextKeys table, so position and enumerator value always match. keyInfo turns a key into its
 * entry by indexing that table directly, while textKeyForPath goes the other way with a linear
 * scan. Each entry's kind decides how a key is read: as constant text, as counted forms chosen by
 * a plural rule, or with a "{value}" argument. Adding a key means adding one list line and
 * updating the count checked below.
 */
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vellicor::i18n {

// Every text key, grouped by section in table order: name, path in the JSON asset, kind.
// plain: a constant text; counted: forms "one", "other" ("{n}" stands for the digits) and
// an optional "zero"; value: a text with the placeholder "{value}".
#define VELLICOR_TEXT_KEYS(X)                                             \
  X(productName, "productName", plain)                                    \
  X(languageName, "languageName", plain)                                  \
  X(commonOk, "common.ok", plain)                                         \
  X(commonCancel, "common.cancel", plain)                                 \
  X(commonNotNow, "common.notNow", plain)                                 \
  X(commonClear, "common.clear", plain)                                   \
  X(commonDelete, "common.delete", plain)                                 \
  X(commonShare, "common.share", plain)                                   \
  X(commonCopy, "common.copy", plain)                                     \
  X(commonUnknown, "common.unknown", plain)                               \
  X(commonAbout, "common.about", plain)                                   \
  X(commonSettings, "common.settings", plain)                             \
  X(commonNotifications, "common.notifications", plain)                   \
  X(commonHistory, "common.history", plain)                               \
  X(commonClipboard, "common.clipboard", plain)                           \
  X(commonFavorites, "common.favorites", plain)                           \
  X(commonFile, "common.file", plain)                                     \
  X(commonFiles, "common.files", plain)                                   \
  X(commonText, "common.text", plain)                                     \
  X(commonImage, "common.image", plain)                                   \
  X(commonCannotBeUndone, "common.cannotBeUndone", plain)                 \
  X(trayShow, "tray.show", plain)                                         \
  X(trayQuit, "tray.quit", plain)                                         \
  X(historyMenu, "history.menu", plain)                                   \
  X(historyKeepOnTop, "history.keepOnTop", plain)                         \
  X(historySearch, "history.search", plain)                               \
  X(historyFilters, "history.filters", plain)                             \
  X(historyFilterByType, "history.filterByType", plain)                   \
  X(historyFilterByApp, "history.filterByApp", plain)                     \
  X(historyType, "history.type", plain)                                   \
  X(historyApp, "history.app", plain)                                     \
  X(historyAllTypes, "history.allTypes", plain)                           \
  X(historyAllApps, "history.allApps", plain)                             \
  X(historyClearFilters, "history.clearFilters", plain)                   \
  X(historyNoItems, "history.noItems", plain)                             \
  X(historyNoMatchingItems, "history.noMatchingItems", plain)             \
  X(historyDropToCopy, "history.dropToCopy", plain)                       \
  X(historyPlaceholder, "history.placeholder", plain)                     \
  X(entryAddToFavorites, "entry.addToFavorites", plain)                   \
  X(entryRemoveFromFavorites, "entry.removeFromFavorites", plain)         \
  X(timeNow, "time.now", plain)                                           \
  X(timeMinutes, "time.minutes", counted)                                 \
  X(timeHours, "time.hours", counted)                                     \
  X(timeDays, "time.days", counted)                                       \
  X(timeWeeks, "time.weeks", counted)                                     \
  X(timeMonths, "time.months", counted)                                   \
  X(timeYears, "time.years", counted)                                     \
  X(welcomeTitle, "welcome.title", plain)                                 \
  X(welcomeTips, "welcome.tips", plain)                                   \
  X(welcomeCopyTip, "welcome.copyTip", plain)                             \
  X(welcomeSearchTip, "welcome.searchTip", plain)                         \
  X(welcomeDropTip, "welcome.dropTip", plain)                             \
  X(clearHistoryPrompt, "clearHistory.prompt", plain)                     \
  X(settingsGeneral, "settings.general", plain)                           \
  X(settingsAppearance, "settings.appearance", plain)                     \
  X(settingsSecurity, "settings.security", plain)                         \
  X(settingsApplication, "settings.application", plain)                   \
  X(settingsLanguage, "settings.language", plain)                         \
  X(settingsLanguageSystem, "settings.languageSystem", plain)             \
  X(settingsTheme, "settings.theme", plain)                               \
  X(settingsThemeLight, "settings.themeLight", plain)                     \
  X(settingsThemeDark, "settings.themeDark", plain)                       \
  X(settingsThemeSystem, "settings.themeSystem", plain)                   \
  X(settingsPrimaryColor, "settings.primaryColor", plain)                 \
  X(settingsColorDynamic, "settings.colorDynamic", plain)                 \
  X(settingsColorDefault, "settings.colorDefault", plain)                 \
  X(settingsColorCustom, "settings.colorCustom", plain)                   \
  X(settingsDynamicColor, "settings.dynamicColor", plain)                 \
  X(settingsPosition, "settings.position", plain)                         \
  X(settingsLeft, "settings.left", plain)                                 \
  X(settingsRight, "settings.right", plain)                               \
  X(settingsAnimateSlide, "settings.animateSlide", plain)                 \
  X(settingsShowOnMouseToEdge, "settings.showOnMouseToEdge", plain)       \
  X(settingsAutostart, "settings.autostart", plain)                       \
  X(settingsShowNotifications, "settings.showNotifications", plain)       \
  X(settingsNotificationSound, "settings.notificationSound", plain)       \
  X(settingsMaxHistoryItems, "settings.maxHistoryItems", plain)           \
  X(settingsKeepPlainTextOnly, "settings.keepPlainTextOnly", plain)       \
  X(settingsIgnoreImages, "settings.ignoreImages", plain)                 \
  X(settingsIgnoreFiles, "settings.ignoreFiles", plain)                   \
  X(settingsEncryptHistory, "settings.encryptHistory", plain)             \
  X(hotkeysTitle, "hotkeys.title", plain)                                 \
  X(hotkeysPastePrevious, "hotkeys.pastePrevious", plain)                 \
  X(hotkeysPasteSequentially, "hotkeys.pasteSequentially", plain)         \
  X(hotkeysRecordHint, "hotkeys.recordHint", plain)                       \
  X(encryptionEnableTitle, "encryption.enableTitle", plain)               \
  X(encryptionDisableTitle, "encryption.disableTitle", plain)             \
  X(encryptionChangeWarning, "encryption.changeWarning", plain)           \
  X(encryptionLearnMore, "encryption.learnMore", plain)                   \
  X(encryptionUnavailable, "encryption.unavailable", plain)               \
  X(notificationsDisabledMessage, "notifications.disabledMessage", plain) \
  X(notificationsOpenSettings, "notifications.openSettings", plain)       \
  X(languageEditTranslation, "language.editTranslation", plain)           \
  X(aboutTagline, "about.tagline", plain)                                 \
  X(aboutDescription, "about.description", plain)                         \
  X(aboutAvailability, "about.availability", plain)                       \
  X(aboutVersion, "about.version", value)                                 \
  X(aboutHomepage, "about.homepage", plain)                               \
  X(aboutSendFeedback, "about.sendFeedback", plain)                       \
  X(aboutPrivacyPolicy, "about.privacyPolicy", plain)                     \
  X(aboutTermsOfUse, "about.termsOfUse", plain)                           \
  X(aboutLicenses, "about.licenses", plain)

// Enumerators take list order from zero with size_t as their type, so a key's value is its
// position in kTextKeys.
enum class TextKey : std::size_t {
// The path and kind arguments are ignored here; only the name becomes an enumerator.
#define VELLICOR_TEXT_KEY_ENUM(name, path, kind) name,
  VELLICOR_TEXT_KEYS(VELLICOR_TEXT_KEY_ENUM)
#undef VELLICOR_TEXT_KEY_ENUM
};

// The kind decides the accessor shape: counted texts take a count, value texts take a string
// argument.
enum class TextKind { plain, counted, value };

struct TextKeyInfo {
  // Always the entry's own position in kTextKeys, which keyInfo relies on.
  TextKey key;
  std::string_view path;  // "common.ok"; root keys have no section part
  TextKind kind;
};

// The element type and size are deduced from the braced list, one entry per list line in the same
// order as the enum.
inline constexpr std::array kTextKeys = {
#define VELLICOR_TEXT_KEY_INFO(name, path, kind) TextKeyInfo{TextKey::name, path, TextKind::kind},
    VELLICOR_TEXT_KEYS(VELLICOR_TEXT_KEY_INFO)
#undef VELLICOR_TEXT_KEY_INFO
};

inline constexpr std::size_t kTextKeyCount = kTextKeys.size();
// Adding or removing a list line breaks compilation until this count is changed.
static_assert(kTextKeyCount == 102);

// Valid because the enumerators run densely from zero to kTextKeyCount minus one.
constexpr std::size_t indexOf(TextKey key) {
  return static_cast<std::size_t>(key);
}

// The key must be one of the listed enumerators; the index is not checked against the array size.
constexpr const TextKeyInfo& keyInfo(TextKey key) {
  return kTextKeys[indexOf(key)];
}

// The key with this path, or none.
std::optional<TextKey> textKeyForPath(std::string_view path);

// The placeholder of counted "other" texts and of value texts.
inline constexpr std::string_view kCountPlaceholder = "{n}";
// Passing this literal to about().version leaves the raw asset text unchanged, which the tests use
// to compare against the asset.
inline constexpr std::string_view kValuePlaceholder = "{value}";

}  // namespace vellicor::i18n
