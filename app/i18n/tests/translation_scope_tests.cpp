/*
 * Tests TranslationScope, which follows a registry's current language and holds its table,
 * language tag, QLocale and right-to-left flag. The scope takes the registry's current state when
 * it is built and emits languageChanged on every change of language, whether it comes from
 * setLocale or from a followed system change. It also takes a new table when its own language's
 * table is replaced, but not when another language is merely loaded.
 */
#include "i18n/tests/registry_fixture.h"
#include "i18n/translation_scope.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vellicor::i18n {
namespace {

class TranslationScopeTest : public ::testing::Test {
 protected:
  testing::CountingLoader loader;
  testing::FakeSystemLocales system;
  TranslationRegistry registry{loader.loader(), &system};
};

TEST_F(TranslationScopeTest, HoldsTheCurrentLanguageAndRebuildsOnEachChange) {
  registry.setLocale(AppLocale::fr);
  TranslationScope scope(registry);
  EXPECT_EQ(scope.appLocale(), AppLocale::fr);
  EXPECT_EQ(&scope.translations(), registry.loadedTranslations(AppLocale::fr));
  EXPECT_EQ(scope.languageTag(), QStringLiteral("fr"));
  EXPECT_EQ(scope.locale().language(), QLocale::French);

  // The spy is created after the scope, so only changes made from here on are counted; setting
  // French again is not a change and emits nothing.
  QSignalSpy rebuilds(&scope, &TranslationScope::languageChanged);
  registry.setLocale(AppLocale::fr);
  EXPECT_EQ(rebuilds.size(), 0);
  registry.setLocale(AppLocale::zhHant);
  EXPECT_EQ(rebuilds.size(), 1);
  EXPECT_EQ(scope.appLocale(), AppLocale::zhHant);
  EXPECT_EQ(scope.languageTag(), QStringLiteral("zh-Hant"));
  EXPECT_EQ(scope.locale().script(), QLocale::TraditionalHanScript);
  EXPECT_EQ(scope.translations().languageName(), QStringLiteral("zh-Hant"));

  system.preferred_ = {QStringLiteral("de-CH")};
  registry.useSystemLocale();
  system.change({QStringLiteral("sv-SE")});
  // Three rebuilds: zh-Hant, then German from useSystemLocale, then Swedish from the followed
  // system change.
  EXPECT_EQ(rebuilds.size(), 3);
  EXPECT_EQ(scope.appLocale(), AppLocale::sv);
}

TEST_F(TranslationScopeTest, TakesTheNewTableWhenItsLanguageIsReplaced) {
  registry.setLocale(AppLocale::ko);
  TranslationScope scope(registry);
  QSignalSpy rebuilds(&scope, &TranslationScope::languageChanged);

  // Loading another language leaves the current one alone, so the scope does not rebuild.
  registry.loadLanguage(AppLocale::cs);
  EXPECT_EQ(rebuilds.size(), 0);

  // Replacing Korean's table with one that has a resolver counts as a change for a scope showing
  // Korean, and the scope then points at the new table.
  registry.installPluralResolver(AppLocale::ko, countForm);
  EXPECT_EQ(rebuilds.size(), 1);
  EXPECT_EQ(&scope.translations(), registry.loadedTranslations(AppLocale::ko));
  EXPECT_TRUE(scope.translations().metadata().cardinalResolver);
}

TEST_F(TranslationScopeTest, RightToLeftOnlyForArabic) {
  TranslationScope scope(registry);
  // Of all the languages, only Arabic is expected to be right-to-left.
  for (AppLocale locale : appLocales()) {
    registry.setLocale(locale);
    EXPECT_EQ(scope.isRightToLeft(), locale == AppLocale::ar) << languageTag(locale).toStdString();
  }
  registry.setLocale(AppLocale::ar);
  // The same values are readable through Qt properties by name.
  EXPECT_TRUE(scope.property("rightToLeft").toBool());
  EXPECT_EQ(scope.property("languageTag").toString(), QStringLiteral("ar"));
}

}  // namespace
}  // namespace vellicor::i18n
