/*
 * Exercises TranslationRegistry against a counting loader and a fake system locale list, so each
 * test can see which languages were loaded, how often, and what the current language becomes. The
 * registry starts with English loaded and no language chosen. setLocale, setLocaleFromTag and
 * useSystemLocale change the current language and load it on first use, and only useSystemLocale
 * makes later system changes move it. Further tests cover the English fallback for unloaded
 * languages, failed loads, loading every language, replacing tables with plural rules, and the Qt
 * and bundled defaults.
 */
#include "i18n/tests/registry_fixture.h"
#include "i18n/translation_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vellicor::i18n {
namespace {

using testing::CountingLoader;
using testing::FakeSystemLocales;

// Members are initialised in declaration order, so the loader and fake system exist before the
// registry's constructor uses them; the loader's lambda captures the loader itself and the
// registry keeps the system's address.
class TranslationRegistryTest : public ::testing::Test {
 protected:
  // Walks appLocales() in its own order, so expected vectors must list languages in that order,
  // not in load order.
  std::vector<AppLocale> loaded() const {
    std::vector<AppLocale> result;
    for (AppLocale locale : appLocales()) {
      if (registry.isLoaded(locale)) {
        result.push_back(locale);
      }
    }
    return result;
  }

  CountingLoader loader;
  FakeSystemLocales system;
  // The constructor already loads English once, which every test's load counts include.
  TranslationRegistry registry{loader.loader(), &system};
};

TEST_F(TranslationRegistryTest, StartsWithEnglishOnlyAndNoLanguageChosen) {
  EXPECT_EQ(loaded(), std::vector<AppLocale>{AppLocale::en});
  EXPECT_EQ(loader.loads, (std::map<AppLocale, int>{{AppLocale::en, 1}}));
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::en);
  EXPECT_EQ(&registry.currentTranslations(), registry.loadedTranslations(AppLocale::en));
  EXPECT_EQ(registry.currentTranslations().locale(), AppLocale::en);
  EXPECT_FALSE(registry.followSystemLocale());
  EXPECT_FALSE(registry.currentTranslations().isBuilt(Translations::Section::common));
}

TEST_F(TranslationRegistryTest, StoredTagsSelectTheirLanguageAndLoadOnlyIt) {
  // Region parts after '-' or '_' are dropped and a bare "zh" means simplified Chinese, while an
  // uppercase "FR" or an unknown name selects English.
  const std::pair<const char*, AppLocale> rows[] = {
      {"zh-Hant", AppLocale::zhHant}, {"zh-Hans", AppLocale::zhHans}, {"zh", AppLocale::zhHans},
      {"fr-FR", AppLocale::fr},       {"fr_FR", AppLocale::fr},       {"fr", AppLocale::fr},
      {"FR", AppLocale::en},          {"français", AppLocale::en},
  };
  for (const auto& [tag, expected] : rows) {
    SCOPED_TRACE(tag);
    registry.setLocaleFromTag(QString::fromUtf8(tag));
    EXPECT_EQ(registry.currentAppLocale(), expected);
    EXPECT_EQ(registry.currentTranslations().locale(), expected);
    EXPECT_FALSE(registry.followSystemLocale());
  }
  // Eight choices load only four languages, because a language chosen again reuses its table; the
  // loop below then finds each count at 1.
  EXPECT_EQ(loaded(), (std::vector<AppLocale>{AppLocale::en, AppLocale::fr, AppLocale::zhHans,
                                              AppLocale::zhHant}));
  for (const auto& [locale, count] : loader.loads) {
    EXPECT_EQ(count, 1) << languageTag(locale).toStdString();
  }
}

TEST_F(TranslationRegistryTest, TellsListenersOnlyWhenTheLanguageChanges) {
  QSignalSpy changes(&registry, &TranslationRegistry::currentLocaleChanged);
  // The second de and the de-AT tag both resolve to the language already current, so only de and
  // fr emit the signal: two changes.
  registry.setLocale(AppLocale::de);
  registry.setLocale(AppLocale::de);
  registry.setLocaleFromTag(QStringLiteral("de-AT"));
  registry.setLocale(AppLocale::fr);
  ASSERT_EQ(changes.size(), 2);
  EXPECT_EQ(changes[0][0].value<AppLocale>(), AppLocale::de);
  EXPECT_EQ(changes[1][0].value<AppLocale>(), AppLocale::fr);
}

TEST_F(TranslationRegistryTest, SystemLanguageIsFollowedOnlyAfterUseSystemLocale) {
  // The unsupported "xx" is skipped and the next entry, de-DE, selects German.
  system.preferred_ = {QStringLiteral("xx"), QStringLiteral("de-DE")};
  registry.useSystemLocale();
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::de);
  EXPECT_TRUE(registry.followSystemLocale());

  system.change({QStringLiteral("fr-CA")});
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::fr);
  EXPECT_TRUE(registry.followSystemLocale());

  // An explicit choice ends following, so the system change to de that follows is ignored.
  registry.setLocale(AppLocale::ja);
  EXPECT_FALSE(registry.followSystemLocale());
  system.change({QStringLiteral("de")});
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::ja);

  registry.useSystemLocale();
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::de);
  // A choice made from a stored tag ends following just as setLocale does.
  registry.setLocaleFromTag(QStringLiteral("it"));
  system.change({QStringLiteral("fr")});
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::it);
}

TEST_F(TranslationRegistryTest, SystemListsWithoutSupportedLanguageSelectEnglish) {
  registry.setLocale(AppLocale::fr);
  system.preferred_ = {};
  registry.useSystemLocale();
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::en);
  // The first supported entry wins even when it is English, so the later de does not count.
  system.change({QStringLiteral("xx"), QStringLiteral("en-US"), QStringLiteral("de")});
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::en);
  // Expected to select simplified Chinese, unlike the stored tag zh-Hant, which selects
  // traditional Chinese.
  system.change({QStringLiteral("zh-Hant-TW")});
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::zhHans);
}

TEST_F(TranslationRegistryTest, LanguageNotLoadedIsAnsweredFromEnglish) {
  // Reading a language that is not loaded triggers no load: translationsFor answers with the
  // English table, and the sync build throws except for English.
  EXPECT_EQ(registry.loadedTranslations(AppLocale::de), nullptr);
  EXPECT_EQ(registry.translationsFor(AppLocale::de)->locale(), AppLocale::en);
  EXPECT_THROW(registry.buildTranslationsSync(AppLocale::de), std::logic_error);
  EXPECT_EQ(registry.buildTranslationsSync(AppLocale::en)->locale(), AppLocale::en);
  EXPECT_EQ(loader.loads.count(AppLocale::de), 0u);
}

TEST_F(TranslationRegistryTest, FailedLoadPropagatesLeavesLanguageUnloadedAndCanBeRetried) {
  registry.setLocale(AppLocale::fr);
  loader.failing = {AppLocale::de};
  // The loader's exception reaches the caller and the current language stays French.
  EXPECT_THROW(registry.setLocale(AppLocale::de), TranslationLoadError);
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::fr);
  EXPECT_FALSE(registry.isLoaded(AppLocale::de));
  EXPECT_THROW(registry.buildTranslationsSync(AppLocale::de), std::logic_error);

  loader.failing.clear();
  registry.setLocale(AppLocale::de);
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::de);
  // The retry calls the loader again, so German counts two loads: one failed, one successful.
  EXPECT_EQ(loader.loads[AppLocale::de], 2);
}

TEST_F(TranslationRegistryTest, LoadAllLanguagesLoadsEachOnceInOrder) {
  // Records the order of translationsChanged signals; English is loaded by the constructor before
  // the connection, so it never appears.
  std::vector<AppLocale> order;
  QObject::connect(&registry, &TranslationRegistry::translationsChanged,
                   [&order](AppLocale locale) { order.push_back(locale); });
  registry.setLocale(AppLocale::pl);
  registry.loadAllLanguages();
  registry.loadAllLanguages();
  // Polish comes first from setLocale, then every other language in appLocales order; the second
  // loadAllLanguages adds nothing, so each language has one load.
  std::vector<AppLocale> expected{AppLocale::pl};
  for (AppLocale locale : appLocales()) {
    if (locale != AppLocale::en && locale != AppLocale::pl) {
      expected.push_back(locale);
    }
  }
  EXPECT_EQ(order, expected);
  for (AppLocale locale : appLocales()) {
    EXPECT_EQ(loader.loads[locale], 1) << languageTag(locale).toStdString();
  }
}

TEST_F(TranslationRegistryTest, PluralRulesReplaceEveryTableButEnglishAndGerman) {
  registry.setLocale(AppLocale::ru);
  // Reading time() builds that section of the old Russian table, so the check that the new table's
  // time section is unbuilt shows the table really was replaced.
  const Translations* russianBefore = registry.loadedTranslations(AppLocale::ru);
  (void)russianBefore->time();
  QSignalSpy replaced(&registry, &TranslationRegistry::translationsChanged);

  installPluralRules(registry);

  EXPECT_FALSE(registry.isLoaded(AppLocale::de));
  EXPECT_FALSE(registry.loadedTranslations(AppLocale::en)->metadata().cardinalResolver);
  int withRule = 0;
  for (AppLocale locale : appLocales()) {
    if (const Translations* table = registry.loadedTranslations(locale)) {
      withRule += table->metadata().cardinalResolver ? 1 : 0;
    }
  }
  // German is neither loaded nor given a rule and English keeps no resolver, so 20 tables carry
  // one.
  EXPECT_EQ(withRule, 20);
  // Of the 20 tables with a rule only Russian was loaded before the spy, so 19 languages are
  // loaded for the first time and each of the 20 is also replaced, giving 39 signals.
  EXPECT_EQ(replaced.size(), 20 + 19);  // 19 first loads, 20 replacements
  const Translations& russian = registry.currentTranslations();
  EXPECT_NE(&russian, russianBefore);
  EXPECT_FALSE(russian.isBuilt(Translations::Section::time));
  // The counting loader's copies of English carry the language tag as their name and English
  // texts, hence "ru" and "21 hours".
  EXPECT_EQ(russian.languageName(), QStringLiteral("ru"));
  EXPECT_EQ(russian.time().hours(21), QStringLiteral("21 hours"));

  registry.setLocale(AppLocale::de);
  // German was loaded only after the rules were installed and carries no resolver, yet its counted
  // texts still come out as one and other forms.
  EXPECT_FALSE(registry.currentTranslations().metadata().cardinalResolver);
  EXPECT_EQ(registry.currentTranslations().time().days(1), QStringLiteral("1 day"));
  EXPECT_EQ(registry.currentTranslations().time().days(4), QStringLiteral("4 days"));
}

TEST_F(TranslationRegistryTest, BuildingAgainReusesTheLoadedAsset) {
  // Builds a French table with an override, loading the French asset once without making French a
  // loaded language.
  const auto withOverride = registry.buildTranslations(
      AppLocale::fr, {{QStringLiteral("common.ok"), QStringLiteral("Oui")}}, {});
  EXPECT_EQ(withOverride->common().ok(), QStringLiteral("Oui"));
  EXPECT_FALSE(registry.isLoaded(AppLocale::fr));
  // The sync build succeeds for French although it is not loaded, reusing the asset from the first
  // build, and ignores the earlier override.
  EXPECT_EQ(registry.buildTranslationsSync(AppLocale::fr)->common().ok(), QStringLiteral("OK"));
  registry.loadLanguage(AppLocale::fr);
  // loadLanguage reuses that same asset, so the loader ran for French only once.
  EXPECT_EQ(loader.loads[AppLocale::fr], 1);
}

TEST(QtSystemLocaleSourceTest, ApplicationLocaleChangeReachesTheListener) {
  int argc = 1;
  char name[] = "i18n_registry_tests";
  char* argv[] = {name, nullptr};
  // sendEvent needs an application object, created here with a one-entry argument list.
  QCoreApplication app(argc, argv);
  QtSystemLocaleSource source;
  int changes = 0;
  source.setChangeListener([&changes] { ++changes; });
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(&app, &change);
  QEvent other(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&app, &other);
  // Only the LocaleChange event reaches the listener; the LanguageChange event does not.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(source.preferredLocales().isEmpty());
}

TEST(BundledRegistryTest, BeforeAnyChoiceTheCurrentLanguageIsEnglish) {
  // The default constructor uses the bundled assets rather than a test loader, so real English
  // texts are answered.
  TranslationRegistry registry;
  EXPECT_EQ(registry.currentAppLocale(), AppLocale::en);
  EXPECT_EQ(registry.currentTranslations().locale(), AppLocale::en);
  EXPECT_EQ(registry.currentTranslations().history().noItems(), QStringLiteral("No items"));
}

}  // namespace
}  // namespace vellicor::i18n
