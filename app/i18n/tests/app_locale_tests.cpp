/*
 * Tests the locale enum and the matching functions against tables of inputs and expected results.
 * Each table is walked in a loop with SCOPED_TRACE naming the row, so a failing row is identified
 * without stopping the rest.
 */
#include "i18n/app_locale.h"
#include "i18n/locale_matching.h"
#include "i18n/translation_registry.h"

#include <gtest/gtest.h>

namespace vellicor::i18n {
namespace {

using L = AppLocale;

// Row i must be the i-th value of appLocales(), so the table fixes the declared order as well as
// each value's name, codes and tag. A null script means no script code.
TEST(AppLocaleTest, ValuesCarryTheirCodesAndTagsInDeclaredOrder) {
  struct Row {
    AppLocale locale;
    const char* name;
    const char* language;
    const char* script;
    const char* tag;
  };
  const Row rows[] = {
      {L::en, "en", "en", nullptr, "en"},
      {L::ar, "ar", "ar", nullptr, "ar"},
      {L::cs, "cs", "cs", nullptr, "cs"},
      {L::de, "de", "de", nullptr, "de"},
      {L::el, "el", "el", nullptr, "el"},
      {L::es, "es", "es", nullptr, "es"},
      {L::fi, "fi", "fi", nullptr, "fi"},
      {L::fr, "fr", "fr", nullptr, "fr"},
      {L::id, "id", "id", nullptr, "id"},
      {L::it, "it", "it", nullptr, "it"},
      {L::ja, "ja", "ja", nullptr, "ja"},
      {L::ko, "ko", "ko", nullptr, "ko"},
      {L::nl, "nl", "nl", nullptr, "nl"},
      {L::pl, "pl", "pl", nullptr, "pl"},
      {L::pt, "pt", "pt", nullptr, "pt"},
      {L::ro, "ro", "ro", nullptr, "ro"},
      {L::ru, "ru", "ru", nullptr, "ru"},
      {L::sv, "sv", "sv", nullptr, "sv"},
      {L::tr, "tr", "tr", nullptr, "tr"},
      {L::uk, "uk", "uk", nullptr, "uk"},
      {L::zhHans, "zhHans", "zh", "Hans", "zh-Hans"},
      {L::zhHant, "zhHant", "zh", "Hant", "zh-Hant"},
  };
  // Stops before indexing either array when the table and the count disagree.
  ASSERT_EQ(std::size(rows), kAppLocaleCount);
  for (std::size_t i = 0; i < kAppLocaleCount; ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(appLocales()[i], row.locale);
    EXPECT_EQ(languageCode(row.locale), QLatin1StringView(row.language));
    EXPECT_EQ(scriptCode(row.locale),
              row.script ? std::optional<QString>(QString::fromLatin1(row.script)) : std::nullopt);
    EXPECT_EQ(countryCode(row.locale), std::nullopt);
    EXPECT_EQ(languageTag(row.locale), QLatin1StringView(row.tag));
    EXPECT_EQ(toString(row.locale), QStringLiteral("AppLocale.") + QLatin1StringView(row.name));
  }
  EXPECT_EQ(appLocaleCatalog().base, L::en);
  // Compares addresses, so the catalogue must refer to the very array appLocales returns.
  EXPECT_EQ(&appLocaleCatalog().locales, &appLocales());
}

// Spot-checks both ends of the QLocale list and the two Chinese entries, whose positions 20 and 21
// follow from the declared order. Also checks that Arabic's scope locale reads right to left and
// French's left to right.
TEST(AppLocaleTest, SupportedLocalesAreLanguageAndScriptInDeclaredOrder) {
  const QList<QLocale> locales = supportedLocales();
  ASSERT_EQ(locales.size(), qsizetype(kAppLocaleCount));
  EXPECT_EQ(locales[0].language(), QLocale::English);
  EXPECT_EQ(locales[1].language(), QLocale::Arabic);
  EXPECT_EQ(locales[20].language(), QLocale::Chinese);
  EXPECT_EQ(locales[20].script(), QLocale::SimplifiedHanScript);
  EXPECT_EQ(locales[21].script(), QLocale::TraditionalHanScript);
  EXPECT_EQ(scopeLocale(L::ar).textDirection(), Qt::RightToLeft);
  EXPECT_EQ(scopeLocale(L::fr).textDirection(), Qt::LeftToRight);
}

// ("zh", none, "TW") gives zhHans, not zhHant: no value has a country, so the exact pass fails and
// the language pass takes the first zh value. The same holds for "Hant" with "TW". Matching is
// case-sensitive, so "EN" and "ZH" give en and script "hant" misses "Hant".
TEST(MatchLocaleTest, ExactThenSoleCandidateThenFirstOfSeveralThenEnglish) {
  struct Row {
    const char* language;
    const char* script;
    const char* country;
    AppLocale expected;
  };
  const Row rows[] = {
      {"zh", nullptr, nullptr, L::zhHans}, {"zh", "Hans", nullptr, L::zhHans},
      {"zh", "Hant", nullptr, L::zhHant},  {"zh", nullptr, "TW", L::zhHans},
      {"zh", "Hant", "TW", L::zhHans},     {"pt", nullptr, "BR", L::pt},
      {"de", nullptr, "AT", L::de},        {"de", "Latn", nullptr, L::de},
      {"sr", nullptr, nullptr, L::en},     {"und", nullptr, nullptr, L::en},
      {"EN", nullptr, nullptr, L::en},     {"ZH", "Hant", nullptr, L::en},
      {"zh", "hant", nullptr, L::zhHans},  {"ar", nullptr, "EG", L::ar},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.language) + "/" + (row.script ? row.script : "-") + "/" +
                 (row.country ? row.country : "-"));
    // A null part becomes none, any other part a Latin-1 string.
    const auto text = [](const char* part) {
      return part ? std::optional<QString>(QString::fromLatin1(part)) : std::nullopt;
    };
    EXPECT_EQ(matchLocale({QString::fromLatin1(row.language), text(row.script), text(row.country)}),
              row.expected);
  }
}

// The cases follow the pattern in parseLocaleTag. "fr-fr" fails because a country must be upper
// case, and "abcd", "français", "" and "fr FR" fail the language part. "fra" parses but names no
// supported language, so it gives en. "[fr]" loses its brackets and matches fr. "fr-" and
// "en-US-x" have trailing text the pattern rejects.
TEST(ParseLocaleTagTest, StoredTagsSelectTheirLanguage) {
  const std::pair<const char*, AppLocale> rows[] = {
      {"zh-Hant", L::zhHant},
      {"zh-Hans", L::zhHans},
      {"zh", L::zhHans},
      {"zh_Hant", L::zhHant},
      {"zh-Hant-TW", L::zhHans},
      {"zh-TW", L::zhHans},
      {"fr-FR", L::fr},
      {"fr_FR", L::fr},
      {"fr", L::fr},
      {"FR", L::en},
      {"français", L::en},
      {"", L::en},
      {"de-AT", L::de},
      {"pt-BR", L::pt},
      {"es-419", L::es},
      {"ja", L::ja},
      {"uk", L::uk},
      {"fr-", L::en},
      {"fr-fr", L::en},
      {"fra", L::en},
      {"[fr]", L::fr},
      {"fr-[FR]", L::fr},
      {"f", L::en},
      {"abcd", L::en},
      {"fr FR", L::en},
      {"en-US-x", L::en},
      {"ar-Arab-EG", L::ar},
  };
  for (const auto& [tag, expected] : rows) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(parseLocaleTag(QString::fromUtf8(tag)), expected);
  }
}

// Tags are canonicalized first: "in-ID" becomes "id-ID" and gives id, and "mo" gives ro. "iw"
// becomes unsupported "he", so "de" wins. "C" fails to parse and is skipped. "en-US" ends the
// search before a supported "de", while "EN" does not count as English.
TEST(FindSystemLocaleTest, FirstSupportedLanguageWinsAndEnglishOnlyWhenAsked) {
  struct Row {
    QStringList preferred;
    AppLocale expected;
  };
  const Row rows[] = {
      {{"zh-Hant-TW"}, L::zhHans},
      {{"xx", "de-DE"}, L::de},
      {{"xx", "en-US", "de"}, L::en},
      {{}, L::en},
      {{"xx", "yy"}, L::en},
      {{"C", "fr_FR"}, L::fr},
      {{"in-ID"}, L::id},
      {{"in", "de"}, L::id},
      {{"mo", "de"}, L::ro},
      {{"iw", "de"}, L::de},
      {{"en", "de"}, L::en},
      {{"EN", "de"}, L::de},
      {{"pt-BR", "en"}, L::pt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.preferred.join(u',').toStdString());
    EXPECT_EQ(findSystemLocale(row.preferred), row.expected);
  }
}

}  // namespace
}  // namespace vellicor::i18n
