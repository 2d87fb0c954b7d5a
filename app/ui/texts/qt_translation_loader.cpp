/*
 * Installs Qt's own translation catalogues for the scope's language and swaps them on each
 * language change. load() removes every translator it installed before, maps the locale to a
 * catalogue suffix, and keeps only catalogues that exist as regular files and that both load and
 * install; installed_ names exactly those. The destructor removes them, so Qt's texts fall back to
 * English.
 */
#include "ui/texts/qt_translation_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace vellicor::ui {
namespace {

constexpr std::array kCatalogues{"qtbase_", "qtdeclarative_"};

}  // namespace

QtTranslationLoader::QtTranslationLoader(i18n::TranslationScope& scope, QString directory,
                                         QObject* parent)
    : QObject(parent),
      scope_(scope),
      directory_(directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                     : std::move(directory)) {
  // The constructor applies the current language without emitting installedChanged; only later
  // changes emit it.
  load(scope_.appLocale());
  connect(&scope_, &i18n::TranslationScope::languageChanged, this, [this] {
    load(scope_.appLocale());
    emit installedChanged();
  });
}

QtTranslationLoader::~QtTranslationLoader() {
  uninstall();
}

QString QtTranslationLoader::catalogueSuffix(i18n::AppLocale locale) {
  using i18n::AppLocale;
  switch (locale) {
    case AppLocale::en:
      return {};
    case AppLocale::zhHans:
      return QStringLiteral("zh_CN");
    case AppLocale::zhHant:
      return QStringLiteral("zh_TW");
    case AppLocale::pt:
      // Qt ships Portuguese only as Brazilian Portuguese.
      return QStringLiteral("pt_BR");
    default:
      return i18n::languageCode(locale);
  }
}

void QtTranslationLoader::uninstall() {
  for (const auto& translator : translators_) {
    QCoreApplication::removeTranslator(translator.get());
  }
  translators_.clear();
  installed_.clear();
}

void QtTranslationLoader::load(i18n::AppLocale locale) {
  // Uninstalling first means that a language without catalogues leaves no stale texts from the
  // previous one.
  uninstall();
  const QString suffix = catalogueSuffix(locale);
  if (suffix.isEmpty()) {
    return;
  }
  const QDir dir(directory_);
  for (const char* catalogue : kCatalogues) {
    const QString name = QLatin1StringView(catalogue) + suffix + QStringLiteral(".qm");
    const QString path = dir.filePath(name);
    // Missing files and non-regular ones, such as FIFOs, are skipped before QTranslator reads
    // anything.
    if (!QFileInfo(path).isFile()) {
      continue;
    }
    auto translator = std::make_unique<QTranslator>();
    // A translator that fails either step is not kept, and the unique_ptr frees it at the end of
    // the iteration.
    if (translator->load(path) && QCoreApplication::installTranslator(translator.get())) {
      translators_.push_back(std::move(translator));
      installed_.append(name);
    }
  }
}

}  // namespace vellicor::ui
