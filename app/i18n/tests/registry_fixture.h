#pragma once

#include "i18n/system_locale_source.h"
#include "i18n/translation_assets.h"
#include "i18n/translation_registry.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <map>
#include <set>

namespace vellicor::i18n::testing {

// A system locale list the test sets and changes.
class FakeSystemLocales : public SystemLocaleSource {
 public:
  QStringList preferredLocales() const override { return preferred_; }
  void setChangeListener(std::function<void()> listener) override {
    listener_ = std::move(listener);
  }
  void change(QStringList preferred) {
    preferred_ = std::move(preferred);
    if (listener_) {
      listener_();
    }
  }
  QStringList preferred_;

 private:
  std::function<void()> listener_;
};

// Loads a table for every language, counting the loads per language; languages in `failing`
// throw. English is the bundled asset; every other language is a copy of it whose
// languageName is the language's tag, so the registry's mechanics are tested apart from the
// translations.
class CountingLoader {
 public:
  TableLoader loader() {
    return [this](AppLocale locale) {
      ++loads[locale];
      if (failing.contains(locale)) {
        throw TranslationLoadError("cannot load " + languageTag(locale).toStdString());
      }
      if (locale == AppLocale::en) {
        return loadLanguageData(locale);
      }
      QJsonObject json = QJsonDocument::fromJson(readTranslationAsset(AppLocale::en)).object();
      json.insert(QStringLiteral("languageName"), languageTag(locale));
      return std::make_shared<const LanguageData>(locale, json);
    };
  }
  std::map<AppLocale, int> loads;
  std::set<AppLocale> failing;
};

}  // namespace vellicor::i18n::testing
