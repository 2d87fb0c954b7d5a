/*
 * Keeps the text tables and the current language. Loading runs loadLanguage, buildTranslations,
 * dataFor and then loader_, caching parsed data in loadedData_ and built tables in
 * translationMap_. makeCurrent loads a language before switching to it, and each stored table
 * emits translationsChanged. The system locale source's callback re-resolves the language only
 * while the registry follows the system. English, built at construction, backs every fallback
 * lookup.
 */
#include "i18n/translation_registry.h"

#include "i18n/locale_matching.h"

#include <stdexcept>

namespace vellicor::i18n {

TranslationRegistry::TranslationRegistry(TableLoader loader, SystemLocaleSource* systemLocales,
                                         QObject* parent)
    : QObject(parent), loader_(std::move(loader)), systemLocales_(systemLocales) {
  // Built before anything else so that translationsFor can fall back to en with at(). A loader
  // failure here propagates out of the constructor.
  translationMap_[AppLocale::en] = buildTranslations(AppLocale::en);
  if (systemLocales_ != nullptr) {
    // The lambda captures this, so the destructor clears the listener to keep the source from
    // calling into a destroyed registry.
    systemLocales_->setChangeListener([this] { onSystemLocalesChanged(); });
  }
}

TranslationRegistry::~TranslationRegistry() {
  if (systemLocales_ != nullptr) {
    systemLocales_->setChangeListener({});
  }
}

AppLocale TranslationRegistry::currentAppLocale() const {
  return current_.value_or(matchLocale({QStringLiteral("und"), std::nullopt, std::nullopt}));
}

const Translations& TranslationRegistry::currentTranslations() const {
  return *translationsFor(currentAppLocale());
}

std::shared_ptr<const Translations> TranslationRegistry::translationsFor(AppLocale locale) const {
  const auto it = translationMap_.find(locale);
  return it != translationMap_.end() ? it->second : translationMap_.at(AppLocale::en);
}

const Translations* TranslationRegistry::loadedTranslations(AppLocale locale) const {
  const auto it = translationMap_.find(locale);
  return it != translationMap_.end() ? it->second.get() : nullptr;
}

void TranslationRegistry::setLocaleFromTag(const QString& tag) {
  makeCurrent(parseLocaleTag(tag), false);
}

void TranslationRegistry::useSystemLocale() {
  const QStringList preferred =
      systemLocales_ != nullptr ? systemLocales_->preferredLocales() : QStringList();
  makeCurrent(findSystemLocale(preferred), true);
}

void TranslationRegistry::setLocale(AppLocale locale) {
  makeCurrent(locale, false);
}

void TranslationRegistry::makeCurrent(AppLocale locale, bool followSystem) {
  // Loading comes first, so a load failure throws before current_ or the follow flag change.
  loadLanguage(locale);
  const bool changed = current_ != locale;
  current_ = locale;
  // current_ starts empty, so the first choice emits even when it is en.
  if (changed) {
    emit currentLocaleChanged(locale);
  }
  followSystemLocale_ = followSystem;
}

void TranslationRegistry::onSystemLocalesChanged() {
  if (followSystemLocale_) {
    useSystemLocale();
  }
}

void TranslationRegistry::loadLanguage(AppLocale locale) {
  // languagesLoading_ keeps a nested request for the same language, made while its loader runs,
  // from loading it twice.
  if (translationMap_.contains(locale) || languagesLoading_.contains(locale)) {
    return;
  }
  languagesLoading_.insert(locale);
  std::shared_ptr<const Translations> table;
  try {
    table = buildTranslations(locale);
  } catch (...) {
    // Only the in-progress mark is undone and nothing is stored, so a later call can retry.
    languagesLoading_.erase(locale);
    throw;
  }
  translationMap_[locale] = std::move(table);
  languagesLoading_.erase(locale);
  // Emitted after storing, so a slot that calls translationsFor finds the new table.
  emit translationsChanged(locale);
}

void TranslationRegistry::loadAllLanguages() {
  for (AppLocale locale : appLocales()) {
    loadLanguage(locale);
  }
}

std::shared_ptr<Translations> TranslationRegistry::buildTranslationsSync(AppLocale locale) const {
  // Reads only cached data and never calls the loader. The constructor cached en's data, so en
  // always succeeds.
  const auto it = loadedData_.find(locale);
  if (it == loadedData_.end()) {
    throw std::logic_error("Translation table " + languageTag(locale).toStdString() +
                           " is not loaded");
  }
  return std::make_shared<Translations>(it->second, TranslationMetadata{locale, {}, {}});
}

std::shared_ptr<Translations> TranslationRegistry::buildTranslations(
    AppLocale locale, QHash<QString, QString> overrides, PluralRule cardinalResolver) {
  return std::make_shared<Translations>(
      dataFor(locale),
      TranslationMetadata{locale, std::move(overrides), std::move(cardinalResolver)});
}

std::shared_ptr<const LanguageData> TranslationRegistry::dataFor(AppLocale locale) {
  // operator[] inserts an empty pointer first. On failure that entry is erased, so the next call
  // retries the loader.
  auto& data = loadedData_[locale];
  if (!data) {
    try {
      data = loader_(locale);
    } catch (...) {
      loadedData_.erase(locale);
      throw;
    }
  }
  return data;
}

void TranslationRegistry::installPluralResolver(AppLocale locale, PluralRule rule) {
  loadLanguage(locale);
  // Keeps the old table's overrides, while its plural rule gives way to rule.
  QHash<QString, QString> overrides = translationMap_.at(locale)->metadata().overrides;
  translationMap_[locale] = buildTranslations(locale, std::move(overrides), std::move(rule));
  emit translationsChanged(locale);
}

void installPluralRules(TranslationRegistry& registry) {
  for (AppLocale locale : appLocales()) {
    // en and de get no resolver, so TimeTexts::count uses the runtime rule of their language code.
    if (locale != AppLocale::en && locale != AppLocale::de) {
      // Each call loads its language, so a failure stops the loop with the earlier languages
      // already installed.
      registry.installPluralResolver(locale, countForm);
    }
  }
}

QLocale scopeLocale(AppLocale locale) {
  const auto script = scriptCode(locale);
  return QLocale(QLocale::codeToLanguage(languageCode(locale)),
                 script ? QLocale::codeToScript(*script) : QLocale::AnyScript,
                 QLocale::AnyTerritory);
}

QList<QLocale> supportedLocales() {
  QList<QLocale> locales;
  for (AppLocale locale : appLocales()) {
    locales.append(scopeLocale(locale));
  }
  return locales;
}

}  // namespace vellicor::i18n
