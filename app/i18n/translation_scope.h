#pragma once

#include "i18n/translation_registry.h"

#include <QLocale>
#include <QObject>

#include <memory>

namespace vellicor::i18n {

// The translation scope that start-up places around the root view: holds the current
// language and its table, and emits languageChanged, after which everything below it is
// rebuilt, whenever the current language changes or that language's table is stored or
// replaced. The registry must outlive the scope. UI thread only.
class TranslationScope : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString languageTag READ languageTag NOTIFY languageChanged)
  Q_PROPERTY(QLocale locale READ locale NOTIFY languageChanged)
  Q_PROPERTY(bool rightToLeft READ isRightToLeft NOTIFY languageChanged)

 public:
  explicit TranslationScope(TranslationRegistry& registry,
                            QObject* parent = nullptr);

  AppLocale appLocale() const { return locale_; }
  // The held table; valid until the next languageChanged.
  const Translations& translations() const { return *translations_; }
  QString languageTag() const { return i18n::languageTag(locale_); }
  // scopeLocale of the held language.
  QLocale locale() const { return scopeLocale(locale_); }
  // Whether the held language is written right to left (of the UI languages, Arabic).
  bool isRightToLeft() const;

 signals:
  void languageChanged();

 private:
  void onCurrentLocaleChanged(AppLocale locale);
  void onTranslationsChanged(AppLocale locale);

  TranslationRegistry& registry_;
  AppLocale locale_;
  std::shared_ptr<const Translations> translations_;
};

}  // namespace vellicor::i18n
