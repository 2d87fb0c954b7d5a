/*
 * Serves one language's UI texts: each section object is built on its first request from this
 * table and cached in sections_, and sections resolve their keys back through resolveText and
 * resolveCounted. A plain key's text comes from the metadata overrides by key path first, then
 * from the shared language data, and otherwise falls back to the path itself with a warning;
 * counted keys skip the overrides.
 */
#include "i18n/translations.h"

#include "core/logging/logger.h"

namespace vellicor::i18n {

namespace {

// Logs the locale's language tag and the key's path on logger "Translations"; both resolvers call
// it when the data has no text.
void warnMissing(AppLocale locale, TextKey key) {
  logging::Logger::named(QStringLiteral("Translations"))
      .warning(
          QStringLiteral("Translation table %1 has no text for %2")
              .arg(languageTag(locale), QLatin1StringView(keyInfo(key).path.data(),
                                                          qsizetype(keyInfo(key).path.size()))));
}

// Turns the key's Latin-1 path into a QString, which resolveText uses both as the override lookup
// key and as the fallback text.
QString pathOf(TextKey key) {
  const std::string_view path = keyInfo(key).path;
  return QString::fromLatin1(path.data(), qsizetype(path.size()));
}

}  // namespace

Translations::Translations(std::shared_ptr<const LanguageData> data, TranslationMetadata metadata)
    : data_(std::move(data)), metadata_(std::move(metadata)) {}

template <class S>
const S& Translations::section(Section id) const {
  // Each Section enumerator indexes one slot, so the cast below is valid only while every accessor
  // passes the enumerator that matches its own type.
  auto& slot = sections_[static_cast<std::size_t>(id)];
  if (!slot) {
    // Built from *this, so the table must outlive the section.
    slot = std::make_unique<S>(*this);
  }
  return static_cast<const S&>(*slot);
}

const CommonTexts& Translations::common() const {
  return section<CommonTexts>(Section::common);
}
const TrayTexts& Translations::tray() const {
  return section<TrayTexts>(Section::tray);
}
const HistoryTexts& Translations::history() const {
  return section<HistoryTexts>(Section::history);
}
const EntryTexts& Translations::entry() const {
  return section<EntryTexts>(Section::entry);
}
const TimeTexts& Translations::time() const {
  return section<TimeTexts>(Section::time);
}
const WelcomeTexts& Translations::welcome() const {
  return section<WelcomeTexts>(Section::welcome);
}
const ClearHistoryTexts& Translations::clearHistory() const {
  return section<ClearHistoryTexts>(Section::clearHistory);
}
const SettingsTexts& Translations::settings() const {
  return section<SettingsTexts>(Section::settings);
}
const HotkeyTexts& Translations::hotkeys() const {
  return section<HotkeyTexts>(Section::hotkeys);
}
const EncryptionTexts& Translations::encryption() const {
  return section<EncryptionTexts>(Section::encryption);
}
const NotificationTexts& Translations::notifications() const {
  return section<NotificationTexts>(Section::notifications);
}
const LanguageTexts& Translations::language() const {
  return section<LanguageTexts>(Section::language);
}
const AboutTexts& Translations::about() const {
  return section<AboutTexts>(Section::about);
}

QString Translations::resolveText(TextKey key) const {
  const QString path = pathOf(key);
  if (const auto it = metadata_.overrides.constFind(path); it != metadata_.overrides.cend()) {
    return *it;
  }
  if (auto text = data_->text(key)) {
    return *std::move(text);
  }
  warnMissing(metadata_.locale, key);
  return path;
}

CountedTexts Translations::resolveCounted(TextKey key) const {
  auto forms = data_->counted(key);
  // Forms that exist but lack other are still returned, with the warning; absent forms give a
  // default CountedTexts.
  if (!forms || !forms->other) {
    warnMissing(metadata_.locale, key);
  }
  return forms.value_or(CountedTexts{});
}

}  // namespace vellicor::i18n
