/*
 * Tests QtTranslationLoader's suffix mapping, how it installs and removes Qt catalogues as the
 * locale changes, and how it rejects unreadable catalogue files. Locale changes are driven through
 * a TranslationRegistry, and the effect is read back through one of Qt's own standard texts.
 */
#include "ui/texts/qt_translation_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vellicor::ui {
namespace {

using i18n::AppLocale;

// This text comes from Qt's own catalogue, so its value shows which qtbase translator, if any, is
// installed.
QString cancelText() {
  return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(QtTranslationLoaderTest, CatalogueSuffixPerLanguage) {
  const std::pair<AppLocale, const char*> cases[] = {
      {AppLocale::en, ""},      {AppLocale::de, "de"},        {AppLocale::ar, "ar"},
      {AppLocale::pt, "pt_BR"}, {AppLocale::zhHans, "zh_CN"}, {AppLocale::zhHant, "zh_TW"},
      {AppLocale::sv, "sv"},
  };
  for (const auto& [locale, suffix] : cases) {
    EXPECT_EQ(QtTranslationLoader::catalogueSuffix(locale), QLatin1StringView(suffix))
        << i18n::toString(locale).toStdString();
  }
}

TEST(QtTranslationLoaderTest, QtTextsFollowTheLanguageWhereQtShipsThem) {
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The test skips rather than fails when the system has no German Qt catalogue, because it
  // depends on the real translations folder.
  if (!QFile::exists(QDir(dir).filePath(QStringLiteral("qtbase_de.qm")))) {
    GTEST_SKIP() << "qt6-translations-l10n is not installed";
  }
  i18n::TranslationRegistry registry;
  i18n::TranslationScope scope(registry);
  {
    // The inner block ends the loader's life before the last check, so that check sees what the
    // destructor did.
    QtTranslationLoader loader(scope);
    EXPECT_TRUE(loader.installed().isEmpty());
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));

    registry.setLocale(AppLocale::de);
    EXPECT_TRUE(loader.installed().contains(QStringLiteral("qtbase_de.qm")));
    EXPECT_EQ(cancelText(), QStringLiteral("Abbrechen"));

    registry.setLocale(AppLocale::el);  // Qt has no Greek: English again, nothing stale
    EXPECT_TRUE(loader.installed().isEmpty());
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));

    registry.setLocale(AppLocale::ar);
    // For Arabic the test only checks that the text changed; it does not fix the translated word.
    EXPECT_NE(cancelText(), QStringLiteral("Cancel"));
  }
  EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));  // the loader removed its translators
}

TEST(QtTranslationLoaderTest, SkipsCataloguesThatAreNotReadableFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A FIFO where a catalogue should be, and a file of garbage.
  ASSERT_EQ(
      mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("qtbase_de.qm"))).constData(), 0600), 0);
  // This second catalogue is a regular file with invalid content, so it passes the isFile() check
  // and has to be rejected by QTranslator::load().
  QFile garbage(dir.filePath(QStringLiteral("qtdeclarative_de.qm")));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("not a catalogue");
  garbage.close();

  i18n::TranslationRegistry registry;
  // The locale is set before the scope and the loader exist, so what is tested here is the
  // constructor's own load().
  registry.setLocale(AppLocale::de);
  i18n::TranslationScope scope(registry);
  QtTranslationLoader loader(scope, dir.path());
  EXPECT_TRUE(loader.installed().isEmpty());
  EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace vellicor::ui
