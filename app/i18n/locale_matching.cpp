/*
 * Turns locale tags into an AppLocale. findSystemLocale walks the system's tags and replaces each
 * tag's deprecated language subtag. It then hands the tag to parseLocaleTag, which splits it with
 * one regular expression into language, script and country for matchLocale. matchLocale tries
 * exact equality first, then language alone, then falls back to en. Because en is also the failure
 * answer, findSystemLocale accepts an en result only when the tag's own language was "en".
 */
#include "i18n/locale_matching.h"

#include <QRegularExpression>

namespace vellicor::i18n {

namespace {

// Language subtags the toolkit's locale replaces by their current codes.
QString currentLanguageCode(const QString& language) {
  // Only these five subtags are replaced; any other is returned unchanged.
  static const std::pair<const char*, const char*> kReplaced[] = {
      {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
  };
  for (const auto& [old, current] : kReplaced) {
    if (language == QLatin1StringView(old)) {
      return QString::fromLatin1(current);
    }
  }
  return language;
}

struct CanonicalTag {
  QString tag;
  QString language;
};

// The language subtag ends at the first "-" or "_". The rest of the tag, separator included, is
// kept, so "in_ID" becomes "id_ID" and "C" stays "C".
CanonicalTag canonicalTag(const QString& tag) {
  qsizetype end = 0;
  while (end < tag.size() && tag[end] != u'-' && tag[end] != u'_') {
    ++end;
  }
  const QString language = currentLanguageCode(tag.left(end));
  return {language + tag.mid(end), language};
}

// Gives the first group that took part in the match, else the second, else none. Plain and
// bracketed forms are alternative groups, so at most one of a pair can match.
std::optional<QString> capture(const QRegularExpressionMatch& match, int first, int second = -1) {
  if (match.hasCaptured(first)) {
    return match.captured(first);
  }
  if (second >= 0 && match.hasCaptured(second)) {
    return match.captured(second);
  }
  return std::nullopt;
}

}  // namespace

AppLocale matchLocale(const LocaleRequest& request) {
  for (AppLocale locale : appLocales()) {
    if (languageCode(locale) == request.language && scriptCode(locale) == request.script &&
        countryCode(locale) == request.country) {
      return locale;
    }
  }
  // Candidates of the same language: the first in declared order. Their countries are all
  // none, so a requested country never narrows the choice.
  for (AppLocale locale : appLocales()) {
    if (languageCode(locale) == request.language) {
      return locale;
    }
  }
  return AppLocale::en;
}

// Groups 1 or 2 hold the language and group 3 the script. Groups 4 or 5 hold the country, with
// brackets excluded from the capture. "es-419" gives language "es" and country "419", which
// matches nothing exactly and then es by language.
AppLocale parseLocaleTag(const QString& tag) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(?:([a-z]{2,3})|\[([^\]]+)\])(?:[_-]([A-Za-z]{4}))?(?:[_-](?:([A-Z]{2}|[0-9]{3})|\[([^\]]+)\]))?$)"));
  const QRegularExpressionMatch match = pattern.match(tag);
  if (!match.hasMatch()) {
    return AppLocale::en;
  }
  return matchLocale(
      {capture(match, 1, 2).value_or(QString()), capture(match, 3), capture(match, 4, 5)});
}

AppLocale findSystemLocale(const QStringList& preferredTags) {
  for (const QString& preferred : preferredTags) {
    const CanonicalTag canonical = canonicalTag(preferred);
    const AppLocale match = parseLocaleTag(canonical.tag);
    // A tag like "xx" parses to en only as a failure, so it is skipped and a later "de-DE" can
    // win. "EN" fails the pattern and gives en, but its language is not "en", so it is skipped
    // too.
    if (match != AppLocale::en || canonical.language == u"en") {
      return match;
    }
  }
  return AppLocale::en;
}

}  // namespace vellicor::i18n
