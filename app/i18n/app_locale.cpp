/*
 * Maps each AppLocale to its language and optional script through a table indexed by the enum's
 * numeric value, and builds the tags and names from that table.
 */
#include "i18n/app_locale.h"

namespace vellicor::i18n {

namespace {

struct LocaleInfo {
  const char* name;
  const char* language;
  const char* script;  // nullptr: none
};

// The index is the enum value cast to size_t, so the entries must stay in AppLocale's order; only
// the two Chinese entries carry a script.
constexpr std::array<LocaleInfo, kAppLocaleCount> kInfo = {{
    {"en", "en", nullptr},    {"ar", "ar", nullptr}, {"cs", "cs", nullptr},
    {"de", "de", nullptr},    {"el", "el", nullptr}, {"es", "es", nullptr},
    {"fi", "fi", nullptr},    {"fr", "fr", nullptr}, {"id", "id", nullptr},
    {"it", "it", nullptr},    {"ja", "ja", nullptr}, {"ko", "ko", nullptr},
    {"nl", "nl", nullptr},    {"pl", "pl", nullptr}, {"pt", "pt", nullptr},
    {"ro", "ro", nullptr},    {"ru", "ru", nullptr}, {"sv", "sv", nullptr},
    {"tr", "tr", nullptr},    {"uk", "uk", nullptr}, {"zhHans", "zh", "Hans"},
    {"zhHant", "zh", "Hant"},
}};

const LocaleInfo& info(AppLocale locale) {
  return kInfo[static_cast<std::size_t>(locale)];
}

}  // namespace

const std::array<AppLocale, kAppLocaleCount>& appLocales() {
  // Built once, holding every value from 0 to kAppLocaleCount - 1 in order.
  static const auto values = [] {
    std::array<AppLocale, kAppLocaleCount> all{};
    for (std::size_t i = 0; i < kAppLocaleCount; ++i) {
      all[i] = static_cast<AppLocale>(i);
    }
    return all;
  }();
  return values;
}

const AppLocaleCatalog& appLocaleCatalog() {
  // Built once on first call from the full locale list.
  static const AppLocaleCatalog catalog{AppLocale::en, appLocales()};
  return catalog;
}

QString languageCode(AppLocale locale) {
  return QString::fromLatin1(info(locale).language);
}

std::optional<QString> scriptCode(AppLocale locale) {
  const char* script = info(locale).script;
  if (script == nullptr) {
    return std::nullopt;
  }
  return QString::fromLatin1(script);
}

// No locale carries a country.
std::optional<QString> countryCode(AppLocale) {
  return std::nullopt;
}

QString languageTag(AppLocale locale) {
  const auto script = scriptCode(locale);
  // zhHant gives "zh-Hant"; de gives "de".
  return script ? languageCode(locale) + u'-' + *script : languageCode(locale);
}

QString toString(AppLocale locale) {
  // zhHans gives "AppLocale.zhHans".
  return QStringLiteral("AppLocale.") + QString::fromLatin1(info(locale).name);
}

}  // namespace vellicor::i18n
