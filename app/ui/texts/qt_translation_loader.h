#pragma once

#include "i18n/app_locale.h"
#include "i18n/translation_scope.h"

#include <QObject>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <vector>

namespace vellicor::ui {

// Keeps Qt's own texts (standard buttons, context menus of text fields) in the current
// language: installs the catalogues "qtbase_<suffix>.qm" and "qtdeclarative_<suffix>.qm" of
// the language from `directory` into the application, and swaps them on every language
// change. A catalogue that is missing is skipped: the texts stay English. UI thread; the
// scope must outlive the loader, and a QCoreApplication must exist.
class QtTranslationLoader : public QObject {
  Q_OBJECT

 public:
  // `directory` empty: Qt's translations folder (QLibraryInfo::TranslationsPath).
  explicit QtTranslationLoader(i18n::TranslationScope& scope, QString directory = {},
                               QObject* parent = nullptr);
  ~QtTranslationLoader() override;

  // The file names installed for the current language.
  QStringList installed() const { return installed_; }

  // The file-name suffix of Qt's catalogues for a language: "de", "zh_CN", "zh_TW", "pt_BR";
  // empty for English, whose texts Qt has built in.
  static QString catalogueSuffix(i18n::AppLocale locale);

 signals:
  // The catalogues of a new language are in place: Qt's own texts read now are in it.
  void installedChanged();

 private:
  void load(i18n::AppLocale locale);
  void uninstall();

  i18n::TranslationScope& scope_;
  QString directory_;
  std::vector<std::unique_ptr<QTranslator>> translators_;
  QStringList installed_;
};

}  // namespace vellicor::ui
