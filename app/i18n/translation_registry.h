#pragma once

#include "i18n/app_locale.h"
#include "i18n/language_data.h"
#include "i18n/plural_rule.h"
#include "i18n/system_locale_source.h"
#include "i18n/translation_assets.h"
#include "i18n/translations.h"

#include <QList>
#include <QLocale>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace vellicor::i18n {

// Loads a language's asset; throws TranslationLoadError. loadLanguageData by default.
using TableLoader = std::function<std::shared_ptr<const LanguageData>(AppLocale)>;

// The process's locale settings: the current UI language, the loaded text tables and
// whether the language follows the system's. Created with English loaded and built, no
// language chosen (the undetermined locale, which resolves to en) and not following the
// system. Tables are loaded on demand, synchronously (the assets are resources), and only
// grow: a table is replaced, never removed. The registry owns every table; a reference to
// one stays valid until that language's table is replaced (installPluralResolver) or the
// registry ends; holders that outlive that keep the shared pointer. UI thread only.
class TranslationRegistry : public QObject {
  Q_OBJECT
 public:
  // `systemLocales` may be null (no system locales: useSystemLocale selects en); it must
  // outlive the registry. Throws TranslationLoadError when English cannot be loaded.
  explicit TranslationRegistry(TableLoader loader = loadLanguageData,
                               SystemLocaleSource* systemLocales = nullptr,
                               QObject* parent = nullptr);
  ~TranslationRegistry() override;

  // The current language: en until one is chosen.
  AppLocale currentAppLocale() const;
  // The current language's table, or English while that language is not loaded.
  const Translations& currentTranslations() const;
  // A language's table, or English when it is not loaded.
  std::shared_ptr<const Translations> translationsFor(AppLocale locale) const;
  // A language's table when loaded, else null.
  const Translations* loadedTranslations(AppLocale locale) const;
  bool isLoaded(AppLocale locale) const { return translationMap_.contains(locale); }
  bool followSystemLocale() const { return followSystemLocale_; }

  // parseLocaleTag, then make the result current without following the system.
  void setLocaleFromTag(const QString& tag);
  // findSystemLocale, then make the result current and follow the system's changes.
  void useSystemLocale();
  // Make the value current without following the system.
  void setLocale(AppLocale locale);

  // Loads and builds a language's table unless it is loaded or loading. A load failure
  // propagates and leaves the language unloaded.
  void loadLanguage(AppLocale locale);
  // loadLanguage for every value, in declared order.
  void loadAllLanguages();

  // English always; another language only once its asset is loaded, else throws
  // std::logic_error.
  std::shared_ptr<Translations> buildTranslationsSync(AppLocale locale) const;
  // Loads the language's asset when needed, then builds a table with this metadata.
  std::shared_ptr<Translations> buildTranslations(AppLocale locale,
                                                  QHash<QString, QString> overrides = {},
                                                  PluralRule cardinalResolver = {});

  // Loads the language when needed, then replaces its table by one built with the rule
  // (keeping the old table's overrides).
  void installPluralResolver(AppLocale locale, PluralRule rule);

 Q_SIGNALS:
  // The current language changed (told only on a change).
  void currentLocaleChanged(vellicor::i18n::AppLocale locale);
  // A table of this language was stored, first or in place of another.
  void translationsChanged(vellicor::i18n::AppLocale locale);

 private:
  void makeCurrent(AppLocale locale, bool followSystem);
  void onSystemLocalesChanged();
  std::shared_ptr<const LanguageData> dataFor(AppLocale locale);

  TableLoader loader_;
  SystemLocaleSource* systemLocales_;
  std::map<AppLocale, std::shared_ptr<const LanguageData>> loadedData_;
  std::map<AppLocale, std::shared_ptr<const Translations>> translationMap_;
  std::set<AppLocale> languagesLoading_;
  std::optional<AppLocale> current_;
  bool followSystemLocale_ = false;
};

// Start-up: installs countForm for every value in declared order except en and de, one
// after the other. Propagates a load failure.
void installPluralRules(TranslationRegistry& registry);

// A value as a toolkit locale of its language and script, with no country.
QLocale scopeLocale(AppLocale locale);
// The 22 values in declared order as toolkit locales.
QList<QLocale> supportedLocales();

}  // namespace vellicor::i18n
