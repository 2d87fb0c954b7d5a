/*
 * Checks the Translations table against the key list and the JSON assets. keyReads pairs every
 * TextKey, in kTextKeys order, with the accessor that reads it. The parameterised test uses these
 * pairs to compare each language's table with its asset text by path, including the one, other and
 * zero forms of counted keys. Other tests cover lazy building of sections and settings groups,
 * text overrides, the plural rule taken from metadata, fallbacks for incomplete assets, and load
 * errors for malformed JSON.
 */
#include "core/logging/logger.h"
#include "i18n/tests/asset_json.h"
#include "i18n/translation_assets.h"
#include "i18n/translations.h"

#include <gtest/gtest.h>

#include <functional>

namespace vellicor::i18n {
namespace {

using T = const Translations&;

// Every key with the accessor that reads it: a plain or value text, or a counted text
// evaluated for the count given.
struct KeyRead {
  TextKey key;
  // Set for plain and value keys and left empty for counted ones; EveryKeyHasOneAccessor checks
  // that the counted reader is set exactly when the key is counted.
  std::function<QString(T)> plain;
  // Only counted keys read with a count, and all of them are in the time section.
  std::function<QString(T, qint64)> counted;
};

// Builds a plain entry whose lambda calls t.expr, leaving the counted reader empty.
#define PLAIN(k, expr)                         \
  KeyRead {                                    \
    TextKey::k, [](T t) { return t.expr; }, {} \
  }
// Builds a counted entry calling time().fn(n), so this macro only reaches counted texts of the
// time section.
#define COUNTED(k, fn)                                           \
  KeyRead {                                                      \
    TextKey::k, {}, [](T t, qint64 n) { return t.time().fn(n); } \
  }

// Built once on first call as a function-local static; the entries must follow kTextKeys order
// because the tests compare them by index. aboutVersion is read with "{value}" as its argument so
// the result equals the raw asset text.
const std::vector<KeyRead>& keyReads() {
  static const std::vector<KeyRead> reads = {
      PLAIN(productName, productName()),
      PLAIN(languageName, languageName()),
      PLAIN(commonOk, common().ok()),
      PLAIN(commonCancel, common().cancel()),
      PLAIN(commonNotNow, common().notNow()),
      PLAIN(commonClear, common().clear()),
      PLAIN(commonDelete, common().deleteAction()),
      PLAIN(commonShare, common().share()),
      PLAIN(commonCopy, common().copy()),
      PLAIN(commonUnknown, common().unknown()),
      PLAIN(commonAbout, common().about()),
      PLAIN(commonSettings, common().settings()),
      PLAIN(commonNotifications, common().notifications()),
      PLAIN(commonHistory, common().history()),
      PLAIN(commonClipboard, common().clipboard()),
      PLAIN(commonFavorites, common().favorites()),
      PLAIN(commonFile, common().file()),
      PLAIN(commonFiles, common().files()),
      PLAIN(commonText, common().text()),
      PLAIN(commonImage, common().image()),
      PLAIN(commonCannotBeUndone, common().cannotBeUndone()),
      PLAIN(trayShow, tray().show()),
      PLAIN(trayQuit, tray().quit()),
      PLAIN(historyMenu, history().menu()),
      PLAIN(historyKeepOnTop, history().keepOnTop()),
      PLAIN(historySearch, history().search()),
      PLAIN(historyFilters, history().filters()),
      PLAIN(historyFilterByType, history().filterByType()),
      PLAIN(historyFilterByApp, history().filterByApp()),
      PLAIN(historyType, history().type()),
      PLAIN(historyApp, history().app()),
      PLAIN(historyAllTypes, history().allTypes()),
      PLAIN(historyAllApps, history().allApps()),
      PLAIN(historyClearFilters, history().clearFilters()),
      PLAIN(historyNoItems, history().noItems()),
      PLAIN(historyNoMatchingItems, history().noMatchingItems()),
      PLAIN(historyDropToCopy, history().dropToCopy()),
      PLAIN(historyPlaceholder, history().placeholder()),
      PLAIN(entryAddToFavorites, entry().addToFavorites()),
      PLAIN(entryRemoveFromFavorites, entry().removeFromFavorites()),
      PLAIN(timeNow, time().now()),
      COUNTED(timeMinutes, minutes),
      COUNTED(timeHours, hours),
      COUNTED(timeDays, days),
      COUNTED(timeWeeks, weeks),
      COUNTED(timeMonths, months),
      COUNTED(timeYears, years),
      PLAIN(welcomeTitle, welcome().title()),
      PLAIN(welcomeTips, welcome().tips()),
      PLAIN(welcomeCopyTip, welcome().copyTip()),
      PLAIN(welcomeSearchTip, welcome().searchTip()),
      PLAIN(welcomeDropTip, welcome().dropTip()),
      PLAIN(clearHistoryPrompt, clearHistory().prompt()),
      PLAIN(settingsGeneral, settings().general()),
      PLAIN(settingsAppearance, settings().appearance()),
      PLAIN(settingsSecurity, settings().security()),
      PLAIN(settingsApplication, settings().application()),
      PLAIN(settingsLanguage, settings().languageRows().language()),
      PLAIN(settingsLanguageSystem, settings().languageRows().languageSystem()),
      PLAIN(settingsTheme, settings().themeRows().theme()),
      PLAIN(settingsThemeLight, settings().themeRows().themeLight()),
      PLAIN(settingsThemeDark, settings().themeRows().themeDark()),
      PLAIN(settingsThemeSystem, settings().themeRows().themeSystem()),
      PLAIN(settingsPrimaryColor, settings().colorRows().primaryColor()),
      PLAIN(settingsColorDynamic, settings().colorRows().colorDynamic()),
      PLAIN(settingsColorDefault, settings().colorRows().colorDefault()),
      PLAIN(settingsColorCustom, settings().colorRows().colorCustom()),
      PLAIN(settingsDynamicColor, settings().colorRows().dynamicColor()),
      PLAIN(settingsPosition, settings().windowRows().position()),
      PLAIN(settingsLeft, settings().windowRows().left()),
      PLAIN(settingsRight, settings().windowRows().right()),
      PLAIN(settingsAnimateSlide, settings().windowRows().animateSlide()),
      PLAIN(settingsShowOnMouseToEdge, settings().windowRows().showOnMouseToEdge()),
      PLAIN(settingsAutostart, settings().windowRows().autostart()),
      PLAIN(settingsShowNotifications, settings().historyRows().showNotifications()),
      PLAIN(settingsNotificationSound, settings().historyRows().notificationSound()),
      PLAIN(settingsMaxHistoryItems, settings().historyRows().maxHistoryItems()),
      PLAIN(settingsKeepPlainTextOnly, settings().historyRows().keepPlainTextOnly()),
      PLAIN(settingsIgnoreImages, settings().historyRows().ignoreImages()),
      PLAIN(settingsIgnoreFiles, settings().historyRows().ignoreFiles()),
      PLAIN(settingsEncryptHistory, settings().historyRows().encryptHistory()),
      PLAIN(hotkeysTitle, hotkeys().title()),
      PLAIN(hotkeysPastePrevious, hotkeys().pastePrevious()),
      PLAIN(hotkeysPasteSequentially, hotkeys().pasteSequentially()),
      PLAIN(hotkeysRecordHint, hotkeys().recordHint()),
      PLAIN(encryptionEnableTitle, encryption().enableTitle()),
      PLAIN(encryptionDisableTitle, encryption().disableTitle()),
      PLAIN(encryptionChangeWarning, encryption().changeWarning()),
      PLAIN(encryptionLearnMore, encryption().learnMore()),
      PLAIN(encryptionUnavailable, encryption().unavailable()),
      PLAIN(notificationsDisabledMessage, notifications().disabledMessage()),
      PLAIN(notificationsOpenSettings, notifications().openSettings()),
      PLAIN(languageEditTranslation, language().editTranslation()),
      PLAIN(aboutTagline, about().tagline()),
      PLAIN(aboutDescription, about().description()),
      PLAIN(aboutAvailability, about().availability()),
      PLAIN(aboutVersion, about().version(QStringLiteral("{value}"))),
      PLAIN(aboutHomepage, about().homepage()),
      PLAIN(aboutSendFeedback, about().sendFeedback()),
      PLAIN(aboutPrivacyPolicy, about().privacyPolicy()),
      PLAIN(aboutTermsOfUse, about().termsOfUse()),
      PLAIN(aboutLicenses, about().licenses()),
  };
  return reads;
}

#undef PLAIN
#undef COUNTED

// The path is a string_view with no terminator guaranteed, so its length is passed explicitly.
QString pathOf(TextKey key) {
  return QString::fromLatin1(keyInfo(key).path.data(), qsizetype(keyInfo(key).path.size()));
}

// Builds a table with no overrides, using countForm unless another rule is given.
std::unique_ptr<Translations> tableOf(AppLocale locale, PluralRule rule = countForm) {
  return std::make_unique<Translations>(loadLanguageData(locale),
                                        TranslationMetadata{locale, {}, std::move(rule)});
}

TEST(TranslationsTest, EveryKeyHasOneAccessor) {
  // The size check comes first so that the indexed loop below cannot run past either list.
  ASSERT_EQ(keyReads().size(), kTextKeyCount);
  for (std::size_t i = 0; i < kTextKeyCount; ++i) {
    EXPECT_EQ(keyReads()[i].key, kTextKeys[i].key) << kTextKeys[i].path;
    EXPECT_EQ(bool(keyReads()[i].counted), kTextKeys[i].kind == TextKind::counted);
  }
}

class CompiledTableTest : public ::testing::TestWithParam<AppLocale> {};

// The table answers each key with exactly its asset's text: asset and table cannot differ.
TEST_P(CompiledTableTest, EveryAccessorAnswersItsAssetText) {
  const auto table = tableOf(GetParam());
  // The lookups below read the asset by dotted path, with counted forms under their ".one",
  // ".other" and ".zero" suffixes.
  const QMap<QString, QString> leaves = testing::assetLeaves(GetParam());
  for (const KeyRead& read : keyReads()) {
    const QString path = pathOf(read.key);
    SCOPED_TRACE(path.toStdString());
    if (read.counted) {
      EXPECT_EQ(read.counted(*table, 1), leaves.value(path + QStringLiteral(".one")));
      QString seven = leaves.value(path + QStringLiteral(".other"));
      // For 7 the other form is expected with "{n}" replaced by the digits, for example "{n} days"
      // becomes "7 days".
      EXPECT_EQ(read.counted(*table, 7), seven.replace(QStringLiteral("{n}"), QStringLiteral("7")));
      const QString zero = leaves.value(path + QStringLiteral(".zero"));
      // QString::replace changes its string in place, so a fresh copy of the other form is read
      // for the zero case; without a zero form, 0 falls back to other with "0".
      QString other = leaves.value(path + QStringLiteral(".other"));
      EXPECT_EQ(read.counted(*table, 0),
                zero.isEmpty() ? other.replace(QStringLiteral("{n}"), QStringLiteral("0")) : zero);
    } else {
      EXPECT_EQ(read.plain(*table), leaves.value(path));
    }
  }
}

// GoogleTest parameter names allow only letters, digits and underscores, so a tag like zh-Hant
// becomes zh_Hant.
std::string localeName(const ::testing::TestParamInfo<AppLocale>& info) {
  return languageTag(info.param).replace(u'-', u'_').toStdString();
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, CompiledTableTest, ::testing::ValuesIn(appLocales()),
                         localeName);

TEST(TranslationsTest, EnglishCountedTextsAndVersion) {
  // The rule is empty here, yet 0, 1 and 2 still give the expected English forms.
  const auto table = tableOf(AppLocale::en, {});
  EXPECT_EQ(table->time().hours(1), QStringLiteral("1 hour"));
  EXPECT_EQ(table->time().hours(2), QStringLiteral("2 hours"));
  EXPECT_EQ(table->time().hours(0), QStringLiteral("0 hours"));
  EXPECT_EQ(table->time().minutes(1), QStringLiteral("1 minute"));
  EXPECT_EQ(table->time().years(1000000), QStringLiteral("1000000 years"));
  EXPECT_EQ(table->about().version(QStringLiteral("1.0.5")), QStringLiteral("Version: 1.0.5"));
  // The argument is inserted as it is, so passing the placeholder itself leaves the asset text
  // unchanged.
  EXPECT_EQ(table->about().version(QStringLiteral("{value}")), QStringLiteral("Version: {value}"));
}

TEST(TranslationsTest, ConstructionBuildsNoSectionAndEachSectionOnce) {
  // A new table has built no section; reading the root productName key builds nothing either.
  const auto table = tableOf(AppLocale::en);
  for (std::size_t i = 0; i < Translations::kSectionCount; ++i) {
    EXPECT_FALSE(table->isBuilt(static_cast<Translations::Section>(i)));
  }
  EXPECT_EQ(table->productName(), QStringLiteral("Vellicor"));
  EXPECT_FALSE(table->isBuilt(Translations::Section::common));

  // The first call to common() builds that section and later calls return the same object.
  const CommonTexts& common = table->common();
  EXPECT_TRUE(table->isBuilt(Translations::Section::common));
  EXPECT_FALSE(table->isBuilt(Translations::Section::history));
  EXPECT_EQ(&table->common(), &common);
  EXPECT_EQ(common.ok(), common.ok());

  // Settings builds its row groups lazily as well: reading themeRows builds only the theme group.
  const SettingsTexts& settings = table->settings();
  EXPECT_FALSE(settings.isBuilt(SettingsTexts::Group::theme));
  const SettingsThemeTexts& theme = settings.themeRows();
  EXPECT_TRUE(settings.isBuilt(SettingsTexts::Group::theme));
  EXPECT_FALSE(settings.isBuilt(SettingsTexts::Group::color));
  EXPECT_EQ(&settings.themeRows(), &theme);
  EXPECT_EQ(&table->settings(), &settings);
}

TEST(TranslationsTest, OverridesReplacePlainTextsAndRuleComesFromMetadata) {
  int calls = 0;
  // Counts rule calls to show that the table uses the rule from its metadata: one days() call
  // makes one call.
  PluralRule counting = [&calls](qint64 n, const PluralForms& forms) {
    ++calls;
    return countForm(n, forms);
  };
  Translations table(
      loadLanguageData(AppLocale::en),
      {AppLocale::en, {{QStringLiteral("common.ok"), QStringLiteral("Fine")}}, counting});
  // The override replaces only common.ok; cancel still comes from the asset.
  EXPECT_EQ(table.common().ok(), QStringLiteral("Fine"));
  EXPECT_EQ(table.common().cancel(), QStringLiteral("Cancel"));
  EXPECT_EQ(table.time().days(3), QStringLiteral("3 days"));
  EXPECT_EQ(calls, 1);
}

TEST(TranslationsTest, AnIncompleteAssetAnswersKeyPathsAndCountDigits) {
  QStringList warnings;
  // Collects log records while the listener lives, each as the logger name, a space and the
  // message.
  logging::ScopedRecordListener capture([&warnings](const logging::LogRecord& record) {
    warnings << record.loggerName + u' ' + record.message;
  });
  const auto data = LanguageData::fromJson(
      AppLocale::fr, R"({"common": {"ok": "D'accord", "cancel": 5}, "time": {"hours": "x"}})");
  Translations table(data, {AppLocale::fr, {}, countForm});
  EXPECT_EQ(table.common().ok(), QStringLiteral("D'accord"));
  // The cancel value is a number rather than text, so the table answers with the key path and logs
  // a warning.
  EXPECT_EQ(table.common().cancel(), QStringLiteral("common.cancel"));
  // A key missing from the asset also answers with its path.
  EXPECT_EQ(table.productName(), QStringLiteral("productName"));
  // The hours entry is a string instead of forms, so the count falls back to its bare digits.
  EXPECT_EQ(table.time().hours(4), QStringLiteral("4"));
  // A missing value text answers with its path, and the argument is not inserted.
  EXPECT_EQ(table.about().version(QStringLiteral("2")), QStringLiteral("about.version"));
  EXPECT_TRUE(warnings.contains(
      QStringLiteral("Translations Translation table fr has no text for common.cancel")));
}

TEST(TranslationsTest, MalformedAssetIsALoadError) {
  // Truncated JSON, a top-level array and empty input are all expected to throw
  // TranslationLoadError.
  EXPECT_THROW(LanguageData::fromJson(AppLocale::fr, "{\"common\": "), TranslationLoadError);
  EXPECT_THROW(LanguageData::fromJson(AppLocale::fr, "[1, 2]"), TranslationLoadError);
  EXPECT_THROW(LanguageData::fromJson(AppLocale::fr, ""), TranslationLoadError);
}

}  // namespace
}  // namespace vellicor::i18n
