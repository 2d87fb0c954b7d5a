#pragma once

#include "i18n/app_locale.h"

#include <QStringList>

#include <optional>

namespace vellicor::i18n {

// A requested locale; an absent part is none. All comparisons are exact and case-sensitive.
struct LocaleRequest {
  QString language;
  std::optional<QString> script;
  std::optional<QString> country;
};

// The first value whose language, script and country all equal the request (no value has a
// country, so a request with a country never matches exactly); otherwise the only value of
// that language, the first of several in declared order ("zh" gives zhHans), or en when the
// language is not supported.
AppLocale matchLocale(const LocaleRequest& request);

// Splits a tag of the form language[-Script][-COUNTRY] ("-" or "_" between parts; language
// two or three lower-case letters or a bracketed text, script four letters, country two
// upper-case letters, three digits or a bracketed text) and matches it. A tag that does not
// have this form gives en.
AppLocale parseLocaleTag(const QString& tag);

// The system's preferred locales, as language tags in the system's order, first with a
// deprecated language code replaced ("in" becomes "id"). The first that matches a language
// other than en wins; en wins only for a preferred locale whose own language is "en"; a list
// with no supported language gives en.
AppLocale findSystemLocale(const QStringList& preferredTags);

}  // namespace vellicor::i18n
