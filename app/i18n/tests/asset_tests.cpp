/*
 * Checks the bundled translation assets against the key table. English must hold exactly the
 * table's paths, with the placeholders each kind requires. Every language must repeat English's
 * leaves and placeholders, with zero forms of counted keys allowed only in Arabic.
 */
#include "i18n/tests/asset_json.h"
#include "i18n/text_keys.h"
#include "i18n/translation_assets.h"

#include <gtest/gtest.h>

namespace vellicor::i18n {
namespace {

using testing::assetLeaves;
using testing::placeholdersOf;

QString pathOf(const TextKeyInfo& info) {
  return QString::fromLatin1(info.path.data(), qsizetype(info.path.size()));
}

// Parsed once and reused by every test in the process.
const QMap<QString, QString>& englishLeaves() {
  static const QMap<QString, QString> leaves = assetLeaves(AppLocale::en);
  return leaves;
}

// Looks up the first two dotted segments, so "time.hours.zero" is checked as "time.hours", and
// reports whether that key is counted.
bool isCountedPath(const QString& path) {
  const auto key = textKeyForPath(path.section(u'.', 0, 1).toStdString());
  return key && keyInfo(*key).kind == TextKind::counted;
}

TEST(TranslationAssetTest, AssetNamesFollowTheLanguageTag) {
  EXPECT_EQ(translationAssetName(std::nullopt), QStringLiteral("assets/i18n/en.json"));
  EXPECT_EQ(translationAssetName(AppLocale::en), QStringLiteral("assets/i18n/en.json"));
  EXPECT_EQ(translationAssetName(AppLocale::de), QStringLiteral("assets/i18n/de.json"));
  EXPECT_EQ(translationAssetName(AppLocale::zhHans), QStringLiteral("assets/i18n/zh-Hans.json"));
  EXPECT_EQ(readTranslationAsset(std::nullopt), readTranslationAsset(AppLocale::en));
}

// Counted keys contribute their ".one" and ".other" leaves, other keys their own path. After
// sorting, the list must equal the QMap's keys, which are already in order. Placeholders are
// checked on the ".other" form for counted keys and on the whole text otherwise.
TEST(TranslationAssetTest, EnglishHoldsExactlyTheKeysOfTheTable) {
  QStringList expected;
  for (const TextKeyInfo& info : kTextKeys) {
    if (info.kind == TextKind::counted) {
      expected << pathOf(info) + QStringLiteral(".one") << pathOf(info) + QStringLiteral(".other");
    } else {
      expected << pathOf(info);
    }
  }
  expected.sort();
  EXPECT_EQ(englishLeaves().keys(), expected);
  for (const TextKeyInfo& info : kTextKeys) {
    const QSet<QString> placeholders = placeholdersOf(englishLeaves().value(
        pathOf(info) + (info.kind == TextKind::counted ? QStringLiteral(".other") : QString())));
    switch (info.kind) {
      case TextKind::plain:
        EXPECT_TRUE(placeholders.isEmpty()) << info.path;
        break;
      case TextKind::counted:
        EXPECT_EQ(placeholders, QSet<QString>{QStringLiteral("{n}")}) << info.path;
        break;
      case TextKind::value:
        EXPECT_EQ(placeholders, QSet<QString>{QStringLiteral("{value}")}) << info.path;
        break;
    }
  }
}

class LanguageAssetTest : public ::testing::TestWithParam<AppLocale> {};

// Zero forms of counted keys are removed before the comparison, so every other key must match
// English exactly. Only Arabic may have zero forms, exactly six of them.
TEST_P(LanguageAssetTest, HoldsTheEnglishKeysOnlyArabicAddsZeroForms) {
  const QMap<QString, QString> leaves = assetLeaves(GetParam());
  QStringList keys = leaves.keys();
  QStringList zeroForms;
  for (const QString& key : keys) {
    if (key.endsWith(QStringLiteral(".zero")) && isCountedPath(key)) {
      zeroForms << key;
    }
  }
  for (const QString& zero : zeroForms) {
    keys.removeOne(zero);
  }
  EXPECT_EQ(keys, englishLeaves().keys());
  if (GetParam() == AppLocale::ar) {
    EXPECT_EQ(zeroForms.size(), 6) << zeroForms.join(u' ').toStdString();
  } else {
    EXPECT_TRUE(zeroForms.isEmpty()) << zeroForms.join(u' ').toStdString();
  }
}

// Also rejects leading or trailing whitespace. A key absent from English has an empty English text
// and so no placeholders, which makes such a key fail whenever it has any.
TEST_P(LanguageAssetTest, NoTextIsEmptyAndPlaceholdersMatchEnglish) {
  const QMap<QString, QString> leaves = assetLeaves(GetParam());
  for (auto it = leaves.begin(); it != leaves.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    EXPECT_FALSE(it->trimmed().isEmpty());
    EXPECT_NE(*it, QStringLiteral("<not a string>"));
    EXPECT_EQ(*it, it->trimmed());
    const QString english = englishLeaves().value(it.key());
    EXPECT_EQ(placeholdersOf(*it), placeholdersOf(english));
  }
}

// "-" is not allowed in a test name, so "zh-Hans" becomes zh_Hans.
std::string localeName(const ::testing::TestParamInfo<AppLocale>& info) {
  return languageTag(info.param).replace(u'-', u'_').toStdString();
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageAssetTest, ::testing::ValuesIn(appLocales()),
                         localeName);

}  // namespace
}  // namespace vellicor::i18n
