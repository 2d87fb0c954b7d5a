/*
 * Tests texts that must come out of the loaded tables in a fixed form. One registry is built for
 * the whole suite, with plural rules installed before every language is loaded. Each test reads
 * the resulting Translations for one or all languages. The tests cover language names, the product
 * name, gendered entries, the version prefix, counted texts and which tables carry a cardinal
 * resolver.
 */
#include "i18n/translation_registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace vellicor::i18n {
namespace {

using L = AppLocale;

// The process's tables as start-up leaves them: plural rules installed, then every language
// loaded (German last, without a rule).
class FixedTextsTest : public ::testing::Test {
 protected:
  // installPluralRules runs first so that the tables loadAllLanguages builds pick up their rules.
  static void SetUpTestSuite() {
    registry_ = std::make_unique<TranslationRegistry>();
    installPluralRules(*registry_);
    registry_->loadAllLanguages();
  }
  static void TearDownTestSuite() { registry_.reset(); }
  static const Translations& table(AppLocale locale) {
    // Relies on SetUpTestSuite having loaded every language.
    return *registry_->loadedTranslations(locale);
  }
  static std::unique_ptr<TranslationRegistry> registry_;
};

std::unique_ptr<TranslationRegistry> FixedTextsTest::registry_;

std::string tagOf(AppLocale locale) {
  return languageTag(locale).toStdString();
}

// Every language names itself in its own script except Indonesian, which uses its English name.
// Each table must also report its own locale.
TEST_F(FixedTextsTest, EachLanguageNamesItselfIndonesianInEnglish) {
  const std::pair<AppLocale, const char*> names[] = {
      {L::en, "English"},      {L::ar, "العربية"},      {L::cs, "Čeština"},   {L::de, "Deutsch"},
      {L::el, "Ελληνικά"},     {L::es, "Español"},      {L::fi, "Suomi"},     {L::fr, "Français"},
      {L::id, "Indonesian"},   {L::it, "Italiano"},     {L::ja, "日本語"},    {L::ko, "한국어"},
      {L::nl, "Nederlands"},   {L::pl, "Polski"},       {L::pt, "Português"}, {L::ro, "Română"},
      {L::ru, "Русский"},      {L::sv, "Svenska"},      {L::tr, "Türkçe"},    {L::uk, "Українська"},
      {L::zhHans, "简体中文"}, {L::zhHant, "繁體中文"},
  };
  ASSERT_EQ(std::size(names), kAppLocaleCount);
  for (const auto& [locale, name] : names) {
    EXPECT_EQ(table(locale).languageName(), QString::fromUtf8(name)) << tagOf(locale);
    EXPECT_EQ(table(locale).locale(), locale);
  }
}

// The product name and the history placeholder are fixed strings in every language, and six texts
// per language must mention the product.
TEST_F(FixedTextsTest, ProductNameAndPlaceholderAreTheSameEverywhere) {
  for (AppLocale locale : appLocales()) {
    SCOPED_TRACE(tagOf(locale));
    const Translations& t = table(locale);
    EXPECT_EQ(t.productName(), QStringLiteral("Vellicor"));
    EXPECT_EQ(t.history().placeholder(), QStringLiteral("-"));
    for (const QString& text :
         {t.tray().show(), t.welcome().title(), t.welcome().copyTip(), t.welcome().dropTip(),
          t.notifications().disabledMessage(), t.about().description()}) {
      EXPECT_TRUE(text.contains(QStringLiteral("Vellicor"))) << text.toStdString();
    }
  }
  EXPECT_EQ(table(L::ja).common().about(), QStringLiteral("Vellicorについて"));
}

// Russian's language and theme entries take different word forms where English uses "System" for
// both.
TEST_F(FixedTextsTest, RussianSystemEntriesDifferInGender) {
  EXPECT_EQ(table(L::en).settings().languageRows().languageSystem(), QStringLiteral("System"));
  EXPECT_EQ(table(L::en).settings().themeRows().themeSystem(), QStringLiteral("System"));
  EXPECT_EQ(table(L::ru).settings().languageRows().languageSystem(), QStringLiteral("Системный"));
  EXPECT_EQ(table(L::ru).settings().themeRows().themeSystem(), QStringLiteral("Системная"));
}

// For all but three languages the text must be one word with no space or colon, then ": " and the
// value. For example, chopping the 7 characters ": 1.0.5" from "Version: 1.0.5" leaves "Version".
// French puts a space before the colon and both Chinese tables use a full-width colon, so those
// three are checked literally.
TEST_F(FixedTextsTest, VersionIsThePrefixImmediatelyFollowedByTheValue) {
  const QString value = QStringLiteral("1.0.5");
  EXPECT_EQ(table(L::en).about().version(value), QStringLiteral("Version: 1.0.5"));
  EXPECT_EQ(table(L::fr).about().version(value), QStringLiteral("Version : 1.0.5"));
  EXPECT_EQ(table(L::zhHans).about().version(value), QStringLiteral("版本：1.0.5"));
  EXPECT_EQ(table(L::zhHant).about().version(value), QStringLiteral("版本：1.0.5"));
  for (AppLocale locale : appLocales()) {
    if (locale == L::fr || locale == L::zhHans || locale == L::zhHant) {
      continue;
    }
    const QString text = table(locale).about().version(value);
    EXPECT_TRUE(text.endsWith(QStringLiteral(": 1.0.5"))) << tagOf(locale);
    const QString word = text.chopped(7);
    EXPECT_FALSE(word.isEmpty()) << tagOf(locale);
    EXPECT_FALSE(word.contains(u' ') || word.contains(u':')) << tagOf(locale);
  }
}

// The form is chosen by count alone, whatever the language's grammar. Russian 2, 5 and 21 all take
// the "other" text with "часа". Arabic 0 takes its zero form, while 2 and 11 take "other".
TEST_F(FixedTextsTest, CountedTextsTakeZeroOneOrOtherWhateverTheGrammar) {
  struct Row {
    AppLocale locale;
    TextKey key;
    qint64 n;
    const char* expected;
  };
  const Row rows[] = {
      {L::en, TextKey::timeHours, 1, "1 hour"},        {L::en, TextKey::timeHours, 2, "2 hours"},
      {L::en, TextKey::timeHours, 0, "0 hours"},       {L::ar, TextKey::timeHours, 0, "0 ساعة"},
      {L::ar, TextKey::timeHours, 1, "ساعة واحدة"},    {L::ar, TextKey::timeHours, 2, "2 ساعة"},
      {L::ar, TextKey::timeHours, 11, "11 ساعة"},      {L::ar, TextKey::timeMinutes, 0, "0 دقيقة"},
      {L::ar, TextKey::timeMinutes, 1, "دقيقة واحدة"}, {L::ar, TextKey::timeMinutes, 3, "3 دقيقة"},
      {L::ru, TextKey::timeHours, 1, "1 час"},         {L::ru, TextKey::timeHours, 2, "2 часа"},
      {L::ru, TextKey::timeHours, 5, "5 часа"},        {L::ru, TextKey::timeHours, 21, "21 часа"},
      {L::cs, TextKey::timeHours, 1, "1 hodina"},      {L::cs, TextKey::timeHours, 2, "2 hodin"},
      {L::ro, TextKey::timeHours, 1, "1 oră"},         {L::ro, TextKey::timeHours, 3, "3 de ore"},
      {L::pl, TextKey::timeHours, 1, "1 godzina"},     {L::pl, TextKey::timeHours, 5, "5 godziny"},
      {L::uk, TextKey::timeHours, 1, "1 година"},      {L::uk, TextKey::timeHours, 7, "7 години"},
      {L::ja, TextKey::timeHours, 1, "1時間"},         {L::ja, TextKey::timeHours, 5, "5時間"},
      {L::ja, TextKey::timeMinutes, 3, "3分"},         {L::de, TextKey::timeHours, 1, "1 Stunde"},
      {L::de, TextKey::timeHours, 2, "2 Stunden"},     {L::de, TextKey::timeDays, 1, "1 Tag"},
      {L::de, TextKey::timeDays, 4, "4 Tage"},         {L::fr, TextKey::timeMonths, 1, "1 mois"},
      {L::fr, TextKey::timeMonths, 6, "6 mois"},       {L::zhHans, TextKey::timeHours, 5, "5 小时"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(tagOf(row.locale) + " " + std::string(keyInfo(row.key).path) + " " +
                 std::to_string(row.n));
    EXPECT_EQ(table(row.locale).time().count(row.key, row.n), QString::fromUtf8(row.expected));
  }
}

TEST_F(FixedTextsTest, OnlyArabicHasZeroFormsAndEnglishAndGermanCarryNoRule) {
  for (AppLocale locale : appLocales()) {
    SCOPED_TRACE(tagOf(locale));
    const Translations& t = table(locale);
    // Expects a cardinal resolver on every table except English and German. Outside Arabic there
    // is no zero form, so years(0) falls to "other" and starts with the digit.
    EXPECT_EQ(bool(t.metadata().cardinalResolver), locale != L::en && locale != L::de);
    if (locale != L::ar) {
      EXPECT_TRUE(t.time().years(0).startsWith(u'0'));
    }
  }
  // German rebuilt with countForm must give the same days text for counts 0 to 100 as the loaded
  // table, which has no such resolver.
  const auto germanWithRule = registry_->buildTranslations(L::de, {}, countForm);
  for (qint64 n : {0, 1, 2, 4, 100}) {
    EXPECT_EQ(germanWithRule->time().days(n), table(L::de).time().days(n)) << n;
  }
}

}  // namespace
}  // namespace vellicor::i18n
