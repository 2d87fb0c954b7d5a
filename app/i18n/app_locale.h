#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace vellicor::i18n {
Q_NAMESPACE

// The UI languages, in their fixed order: the order breaks ties in matching, orders the
// supported locales and the language dialog, and is the order in which plural rules are
// installed at start-up.
enum class AppLocale {
  en,
  ar,
  cs,
  de,
  el,
  es,
  fi,
  fr,
  id,
  it,
  ja,
  ko,
  nl,
  pl,
  pt,
  ro,
  ru,
  sv,
  tr,
  uk,
  zhHans,
  zhHant,
};
Q_ENUM_NS(AppLocale)

inline constexpr std::size_t kAppLocaleCount = 22;
static_assert(static_cast<std::size_t>(AppLocale::zhHant) + 1 == kAppLocaleCount);

// Every value in declared order.
const std::array<AppLocale, kAppLocaleCount>& appLocales();

// The immutable catalogue: the base language and every value in declared order.
struct AppLocaleCatalog {
  AppLocale base;
  const std::array<AppLocale, kAppLocaleCount>& locales;
};
const AppLocaleCatalog& appLocaleCatalog();

QString languageCode(AppLocale locale);
// "Hans"/"Hant" for the two Chinese values, none for the others.
std::optional<QString> scriptCode(AppLocale locale);
// None for every value.
std::optional<QString> countryCode(AppLocale locale);
// Language code, then "-" and the script code when there is one: "en", "zh-Hans".
// The stored form of the `locale` preference and the stem of the language's asset.
QString languageTag(AppLocale locale);
// "AppLocale." followed by the value's name, e.g. "AppLocale.zhHans".
QString toString(AppLocale locale);

}  // namespace vellicor::i18n
