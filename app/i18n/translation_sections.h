/*
 * Defines one section class per area of the interface. Each is a TranslationSection over an
 * inclusive TextKey range, and its accessors return textOf for keys of that range. Construction
 * copies the texts from the table, so every plain accessor is a vector lookup. TimeTexts also
 * keeps the table so that counting reaches its plural rule. SettingsTexts holds five sub-sections
 * built on demand in a mutable array indexed by Group.
 */
#pragma once

#include "i18n/language_data.h"
#include "i18n/translation_section.h"

#include <array>
#include <memory>

namespace vellicor::i18n {

// The sections of a table. Each accessor answers its key's text in the table's language.

class CommonTexts : public TranslationSection {
 public:
  // The range is commonOk through commonCannotBeUndone, inclusive. The base class copies one text
  // per key in it, so each accessor below must name a key inside that range.
  explicit CommonTexts(const Translations& root)
      : TranslationSection(root, TextKey::commonOk, TextKey::commonCannotBeUndone) {}
  QString ok() const { return textOf(TextKey::commonOk); }
  QString cancel() const { return textOf(TextKey::commonCancel); }
  QString notNow() const { return textOf(TextKey::commonNotNow); }
  QString clear() const { return textOf(TextKey::commonClear); }
  // Named deleteAction because delete is a C++ keyword. It reads commonDelete.
  QString deleteAction() const { return textOf(TextKey::commonDelete); }
  QString share() const { return textOf(TextKey::commonShare); }
  QString copy() const { return textOf(TextKey::commonCopy); }
  QString unknown() const { return textOf(TextKey::commonUnknown); }
  QString about() const { return textOf(TextKey::commonAbout); }
  QString settings() const { return textOf(TextKey::commonSettings); }
  QString notifications() const { return textOf(TextKey::commonNotifications); }
  QString history() const { return textOf(TextKey::commonHistory); }
  QString clipboard() const { return textOf(TextKey::commonClipboard); }
  QString favorites() const { return textOf(TextKey::commonFavorites); }
  QString file() const { return textOf(TextKey::commonFile); }
  // A key of its own, separate from file. No count is applied, so callers choose between the two
  // texts themselves.
  QString files() const { return textOf(TextKey::commonFiles); }
  QString text() const { return textOf(TextKey::commonText); }
  QString image() const { return textOf(TextKey::commonImage); }
  // The last key of the range. A key placed after it in TextKey would fall outside this section
  // unless the constructor's last key moves as well.
  QString cannotBeUndone() const { return textOf(TextKey::commonCannotBeUndone); }
};

class TrayTexts : public TranslationSection {
 public:
  // The range is trayShow through trayQuit. The texts are copied when the section is created, so
  // this object keeps them as the table resolved them then.
  explicit TrayTexts(const Translations& root)
      : TranslationSection(root, TextKey::trayShow, TextKey::trayQuit) {}
  QString show() const { return textOf(TextKey::trayShow); }
  QString quit() const { return textOf(TextKey::trayQuit); }
};

class HistoryTexts : public TranslationSection {
 public:
  // historyPlaceholder closes the range, so every accessor key here must sit between historyMenu
  // and it in TextKey order.
  explicit HistoryTexts(const Translations& root)
      : TranslationSection(root, TextKey::historyMenu, TextKey::historyPlaceholder) {}
  QString menu() const { return textOf(TextKey::historyMenu); }
  QString keepOnTop() const { return textOf(TextKey::historyKeepOnTop); }
  QString search() const { return textOf(TextKey::historySearch); }
  QString filters() const { return textOf(TextKey::historyFilters); }
  QString filterByType() const { return textOf(TextKey::historyFilterByType); }
  QString filterByApp() const { return textOf(TextKey::historyFilterByApp); }
  QString type() const { return textOf(TextKey::historyType); }
  QString app() const { return textOf(TextKey::historyApp); }
  QString allTypes() const { return textOf(TextKey::historyAllTypes); }
  QString allApps() const { return textOf(TextKey::historyAllApps); }
  QString clearFilters() const { return textOf(TextKey::historyClearFilters); }
  QString noItems() const { return textOf(TextKey::historyNoItems); }
  QString noMatchingItems() const { return textOf(TextKey::historyNoMatchingItems); }
  QString dropToCopy() const { return textOf(TextKey::historyDropToCopy); }
  QString placeholder() const { return textOf(TextKey::historyPlaceholder); }
};

class EntryTexts : public TranslationSection {
 public:
  // The two accessors read the two ends of the range.
  explicit EntryTexts(const Translations& root)
      : TranslationSection(root, TextKey::entryAddToFavorites, TextKey::entryRemoveFromFavorites) {}
  QString addToFavorites() const { return textOf(TextKey::entryAddToFavorites); }
  QString removeFromFavorites() const { return textOf(TextKey::entryRemoveFromFavorites); }
};

// The counted texts; keeps the root so that a count reaches the table's plural rule.
class TimeTexts : public TranslationSection {
 public:
  // Defined in the source file. Besides copying the plain texts, it resolves the six counted keys
  // through the table's resolveCounted.
  explicit TimeTexts(const Translations& root);
  // The only accessor that reads the copied texts. The counted keys' slots there hold empty
  // strings.
  QString now() const { return textOf(TextKey::timeNow); }
  // Goes through count. For example, minutes(5) puts 5 in place of the count placeholder of the
  // other form, and the plural rule then chooses among zero, one and other.
  QString minutes(qint64 n) const { return count(TextKey::timeMinutes, n); }
  QString hours(qint64 n) const { return count(TextKey::timeHours, n); }
  QString days(qint64 n) const { return count(TextKey::timeDays, n); }
  QString weeks(qint64 n) const { return count(TextKey::timeWeeks, n); }
  QString months(qint64 n) const { return count(TextKey::timeMonths, n); }
  QString years(qint64 n) const { return count(TextKey::timeYears, n); }

  // Any counted key of this section.
  QString count(TextKey key, qint64 n) const;

 private:
  // Index of the first counted key. Subtracting it from a counted key's index maps timeMinutes to
  // slot 0.
  static constexpr std::size_t kFirstCounted = indexOf(TextKey::timeMinutes);
  // A reference, so the table must outlive the section, which holds because the table keeps its
  // sections for its own lifetime.
  const Translations& root_;
  // One entry per counted key, starting at timeMinutes. It is filled in the constructor and read
  // with at(), so a key outside these slots throws std::out_of_range.
  std::array<CountedTexts, 6> counted_;
};

class WelcomeTexts : public TranslationSection {
 public:
  // The range is welcomeTitle through welcomeDropTip, read by the five accessors below.
  explicit WelcomeTexts(const Translations& root)
      : TranslationSection(root, TextKey::welcomeTitle, TextKey::welcomeDropTip) {}
  QString title() const { return textOf(TextKey::welcomeTitle); }
  QString tips() const { return textOf(TextKey::welcomeTips); }
  QString copyTip() const { return textOf(TextKey::welcomeCopyTip); }
  QString searchTip() const { return textOf(TextKey::welcomeSearchTip); }
  QString dropTip() const { return textOf(TextKey::welcomeDropTip); }
};

class ClearHistoryTexts : public TranslationSection {
 public:
  explicit ClearHistoryTexts(const Translations& root)
      : TranslationSection(root, TextKey::clearHistoryPrompt, TextKey::clearHistoryPrompt) {}
  QString prompt() const { return textOf(TextKey::clearHistoryPrompt); }
};

// Settings sub-sections, one per group of rows on the settings screen.

class SettingsLanguageTexts : public TranslationSection {
 public:
  // SettingsTexts builds this on the first languageRows call and keeps it in the language slot.
  explicit SettingsLanguageTexts(const Translations& root)
      : TranslationSection(root, TextKey::settingsLanguage, TextKey::settingsLanguageSystem) {}
  QString language() const { return textOf(TextKey::settingsLanguage); }
  QString languageSystem() const { return textOf(TextKey::settingsLanguageSystem); }
};

class SettingsThemeTexts : public TranslationSection {
 public:
  // SettingsTexts builds this on the first themeRows call. Its range ends at settingsThemeSystem.
  explicit SettingsThemeTexts(const Translations& root)
      : TranslationSection(root, TextKey::settingsTheme, TextKey::settingsThemeSystem) {}
  QString theme() const { return textOf(TextKey::settingsTheme); }
  QString themeLight() const { return textOf(TextKey::settingsThemeLight); }
  QString themeDark() const { return textOf(TextKey::settingsThemeDark); }
  QString themeSystem() const { return textOf(TextKey::settingsThemeSystem); }
};

class SettingsColorTexts : public TranslationSection {
 public:
  // SettingsTexts builds this on the first colorRows call. Its range runs from
  // settingsPrimaryColor to settingsDynamicColor.
  explicit SettingsColorTexts(const Translations& root)
      : TranslationSection(root, TextKey::settingsPrimaryColor, TextKey::settingsDynamicColor) {}
  QString primaryColor() const { return textOf(TextKey::settingsPrimaryColor); }
  QString colorDynamic() const { return textOf(TextKey::settingsColorDynamic); }
  QString colorDefault() const { return textOf(TextKey::settingsColorDefault); }
  QString colorCustom() const { return textOf(TextKey::settingsColorCustom); }
  QString dynamicColor() const { return textOf(TextKey::settingsDynamicColor); }
};

class SettingsWindowTexts : public TranslationSection {
 public:
  // SettingsTexts builds this on the first windowRows call. Its range runs from settingsPosition
  // to settingsAutostart.
  explicit SettingsWindowTexts(const Translations& root)
      : TranslationSection(root, TextKey::settingsPosition, TextKey::settingsAutostart) {}
  QString position() const { return textOf(TextKey::settingsPosition); }
  QString left() const { return textOf(TextKey::settingsLeft); }
  QString right() const { return textOf(TextKey::settingsRight); }
  QString animateSlide() const { return textOf(TextKey::settingsAnimateSlide); }
  QString showOnMouseToEdge() const { return textOf(TextKey::settingsShowOnMouseToEdge); }
  QString autostart() const { return textOf(TextKey::settingsAutostart); }
};

class SettingsHistoryTexts : public TranslationSection {
 public:
  // SettingsTexts builds this on the first historyRows call. Its range runs from
  // settingsShowNotifications to settingsEncryptHistory.
  explicit SettingsHistoryTexts(const Translations& root)
      : TranslationSection(root, TextKey::settingsShowNotifications,
                           TextKey::settingsEncryptHistory) {}
  QString showNotifications() const { return textOf(TextKey::settingsShowNotifications); }
  QString notificationSound() const { return textOf(TextKey::settingsNotificationSound); }
  QString maxHistoryItems() const { return textOf(TextKey::settingsMaxHistoryItems); }
  QString keepPlainTextOnly() const { return textOf(TextKey::settingsKeepPlainTextOnly); }
  QString ignoreImages() const { return textOf(TextKey::settingsIgnoreImages); }
  QString ignoreFiles() const { return textOf(TextKey::settingsIgnoreFiles); }
  QString encryptHistory() const { return textOf(TextKey::settingsEncryptHistory); }
};

// The settings screen: its four group headers, and its rows in five sub-sections that are
// created on first read like the sections of a table.
class SettingsTexts : public TranslationSection {
 public:
  // Each value, cast to size_t, is the index of its slot in groups_, so the order of the values
  // here decides the slots.
  enum class Group { language, theme, color, window, history };
  // Must match the number of Group values, because a Group indexes groups_ without a check.
  static constexpr std::size_t kGroupCount = 5;

  // The range holds only the group headers. The rows come from the sub-sections, whose key ranges
  // are separate from this one.
  explicit SettingsTexts(const Translations& root)
      : TranslationSection(root, TextKey::settingsGeneral, TextKey::settingsApplication),
        root_(root) {}
  QString general() const { return textOf(TextKey::settingsGeneral); }
  QString appearance() const { return textOf(TextKey::settingsAppearance); }
  QString security() const { return textOf(TextKey::settingsSecurity); }
  QString application() const { return textOf(TextKey::settingsApplication); }

  const SettingsLanguageTexts& languageRows() const;
  const SettingsThemeTexts& themeRows() const;
  const SettingsColorTexts& colorRows() const;
  const SettingsWindowTexts& windowRows() const;
  const SettingsHistoryTexts& historyRows() const;

  // True once that group's accessor has run. For example, after a single themeRows call only
  // Group::theme reports built.
  bool isBuilt(Group group) const { return groups_[static_cast<std::size_t>(group)] != nullptr; }

 private:
  // On the first call, creates a Section in the slot of group. Each Group must always be paired
  // with the same class, because the stored base pointer is static_cast back to Section.
  template <class Section>
  const Section& group(Group group) const;

  // Handed to each sub-section as it is built, because the base class keeps no table reference.
  const Translations& root_;
  // Each slot is null until its first read and is owned here afterwards. mutable lets the const
  // accessors fill it.
  mutable std::array<std::unique_ptr<TranslationSection>, kGroupCount> groups_;
};

class HotkeyTexts : public TranslationSection {
 public:
  // The range is hotkeysTitle through hotkeysRecordHint, read by the four accessors below.
  explicit HotkeyTexts(const Translations& root)
      : TranslationSection(root, TextKey::hotkeysTitle, TextKey::hotkeysRecordHint) {}
  QString title() const { return textOf(TextKey::hotkeysTitle); }
  QString pastePrevious() const { return textOf(TextKey::hotkeysPastePrevious); }
  QString pasteSequentially() const { return textOf(TextKey::hotkeysPasteSequentially); }
  QString recordHint() const { return textOf(TextKey::hotkeysRecordHint); }
};

class EncryptionTexts : public TranslationSection {
 public:
  // The range is encryptionEnableTitle through encryptionUnavailable, read by the five accessors
  // below.
  explicit EncryptionTexts(const Translations& root)
      : TranslationSection(root, TextKey::encryptionEnableTitle, TextKey::encryptionUnavailable) {}
  QString enableTitle() const { return textOf(TextKey::encryptionEnableTitle); }
  QString disableTitle() const { return textOf(TextKey::encryptionDisableTitle); }
  QString changeWarning() const { return textOf(TextKey::encryptionChangeWarning); }
  QString learnMore() const { return textOf(TextKey::encryptionLearnMore); }
  // Encryption is on, but no keyring was reachable: the history is stored unencrypted.
  QString unavailable() const { return textOf(TextKey::encryptionUnavailable); }
};

class NotificationTexts : public TranslationSection {
 public:
  // The range is notificationsDisabledMessage through notificationsOpenSettings, the two keys read
  // below.
  explicit NotificationTexts(const Translations& root)
      : TranslationSection(root, TextKey::notificationsDisabledMessage,
                           TextKey::notificationsOpenSettings) {}
  QString disabledMessage() const { return textOf(TextKey::notificationsDisabledMessage); }
  QString openSettings() const { return textOf(TextKey::notificationsOpenSettings); }
};

class LanguageTexts : public TranslationSection {
 public:
  // A one-key section like ClearHistoryTexts: first and last are both languageEditTranslation.
  explicit LanguageTexts(const Translations& root)
      : TranslationSection(root, TextKey::languageEditTranslation,
                           TextKey::languageEditTranslation) {}
  QString editTranslation() const { return textOf(TextKey::languageEditTranslation); }
};

class AboutTexts : public TranslationSection {
 public:
  // The range is aboutTagline through aboutLicenses. It also holds aboutVersion, which version
  // reads before substituting its value.
  explicit AboutTexts(const Translations& root)
      : TranslationSection(root, TextKey::aboutTagline, TextKey::aboutLicenses) {}
  QString tagline() const { return textOf(TextKey::aboutTagline); }
  QString description() const { return textOf(TextKey::aboutDescription); }
  QString availability() const { return textOf(TextKey::aboutAvailability); }
  // The language's prefix immediately followed by the version text: "Version: 1.0.5".
  QString version(const QString& value) const;
  QString homepage() const { return textOf(TextKey::aboutHomepage); }
  QString sendFeedback() const { return textOf(TextKey::aboutSendFeedback); }
  QString privacyPolicy() const { return textOf(TextKey::aboutPrivacyPolicy); }
  QString termsOfUse() const { return textOf(TextKey::aboutTermsOfUse); }
  QString licenses() const { return textOf(TextKey::aboutLicenses); }
};

}  // namespace vellicor::i18n
