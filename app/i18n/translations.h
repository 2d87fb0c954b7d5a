#pragma once

#include "i18n/app_locale.h"
#include "i18n/language_data.h"
#include "i18n/plural_rule.h"
#include "i18n/translation_sections.h"

#include <QHash>

#include <array>
#include <memory>

namespace vellicor::i18n {

struct TranslationMetadata {
  AppLocale locale = AppLocale::en;
  // Texts that replace a plain or value key's text, keyed by key path ("common.ok").
  QHash<QString, QString> overrides;
  // The language's plural rule; empty: the run time's rule for the language code.
  PluralRule cardinalResolver;
};

// One language's text table, read as table -> section (-> sub-section) -> key:
//   translations.history().noItems(), translations.time().hours(5),
//   translations.settings().themeRows().themeDark().
// Construction only stores the metadata; each section is created on its first read and kept
// for the table's lifetime. A table is immutable apart from which sections exist. It is not
// copyable (sections refer to it) and is used on the UI thread only. Reading never fails: a
// key its asset lacks answers the key's path, with a warning on logger "Translations".
class Translations {
 public:
  enum class Section {
    common,
    tray,
    history,
    entry,
    time,
    welcome,
    clearHistory,
    settings,
    hotkeys,
    encryption,
    notifications,
    language,
    about,
  };
  static constexpr std::size_t kSectionCount = 13;

  Translations(std::shared_ptr<const LanguageData> data, TranslationMetadata metadata);
  Translations(const Translations&) = delete;
  Translations& operator=(const Translations&) = delete;

  const TranslationMetadata& metadata() const { return metadata_; }
  AppLocale locale() const { return metadata_.locale; }

  QString productName() const { return resolveText(TextKey::productName); }
  QString languageName() const { return resolveText(TextKey::languageName); }

  const CommonTexts& common() const;
  const TrayTexts& tray() const;
  const HistoryTexts& history() const;
  const EntryTexts& entry() const;
  const TimeTexts& time() const;
  const WelcomeTexts& welcome() const;
  const ClearHistoryTexts& clearHistory() const;
  const SettingsTexts& settings() const;
  const HotkeyTexts& hotkeys() const;
  const EncryptionTexts& encryption() const;
  const NotificationTexts& notifications() const;
  const LanguageTexts& language() const;
  const AboutTexts& about() const;

  bool isBuilt(Section section) const {
    return sections_[static_cast<std::size_t>(section)] != nullptr;
  }

  // For sections: the override, else the asset's text of a plain or value key.
  QString resolveText(TextKey key) const;
  // For the counted section: the asset's forms of a counted key.
  CountedTexts resolveCounted(TextKey key) const;

 private:
  template <class S>
  const S& section(Section id) const;

  std::shared_ptr<const LanguageData> data_;
  TranslationMetadata metadata_;
  mutable std::array<std::unique_ptr<TranslationSection>, kSectionCount> sections_;
};

}  // namespace vellicor::i18n
