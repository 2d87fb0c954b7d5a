/*
 * Mirrors the registry's current language and that language's table for the views, emitting
 * languageChanged when either changes. Both are seeded from the registry at construction and
 * afterwards follow only the registry's two signals.
 */
#include "i18n/translation_scope.h"

namespace vellicor::i18n {

TranslationScope::TranslationScope(TranslationRegistry& registry, QObject* parent)
    : QObject(parent),
      registry_(registry),
      locale_(registry.currentAppLocale()),
      translations_(registry.translationsFor(locale_)) {
  connect(&registry_, &TranslationRegistry::currentLocaleChanged, this,
          &TranslationScope::onCurrentLocaleChanged);
  connect(&registry_, &TranslationRegistry::translationsChanged, this,
          &TranslationScope::onTranslationsChanged);
}

bool TranslationScope::isRightToLeft() const {
  return locale().textDirection() == Qt::RightToLeft;
}

void TranslationScope::onCurrentLocaleChanged(AppLocale locale) {
  // Loading before the lookup gives the scope the language's own table rather than the English
  // fallback.
  registry_.loadLanguage(locale);
  auto translations = registry_.translationsFor(locale);
  if (locale == locale_ && translations == translations_) {
    return;
  }
  locale_ = locale;
  translations_ = std::move(translations);
  emit languageChanged();
}

void TranslationScope::onTranslationsChanged(AppLocale locale) {
  // Tables stored for other languages leave the held one untouched.
  if (locale != locale_) {
    return;
  }
  translations_ = registry_.translationsFor(locale);
  emit languageChanged();
}

}  // namespace vellicor::i18n
