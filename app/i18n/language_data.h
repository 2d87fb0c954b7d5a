#pragma once

#include "i18n/app_locale.h"
#include "i18n/text_keys.h"

#include <QByteArray>
#include <QJsonObject>

#include <memory>
#include <optional>
#include <stdexcept>

namespace vellicor::i18n {

// A language's table could not be loaded: its asset is missing or is not a JSON object.
class TranslationLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The forms of a counted key as the asset gives them; `other` still holds "{n}".
struct CountedTexts {
  std::optional<QString> zero;
  std::optional<QString> one;
  std::optional<QString> other;
};

// One language's loaded asset: the parsed JSON object, immutable and shared by every table
// built from it. Lookups never fail; a key that is absent or of the wrong JSON type answers
// none.
class LanguageData {
 public:
  // Throws TranslationLoadError when the bytes are not a JSON object.
  static std::shared_ptr<const LanguageData> fromJson(AppLocale locale, const QByteArray& bytes);

  AppLocale locale() const { return locale_; }
  const QJsonObject& json() const { return json_; }

  // The text of a plain or value key; none when absent or not a string.
  std::optional<QString> text(TextKey key) const;
  // The forms of a counted key; none when the key is absent or not an object.
  std::optional<CountedTexts> counted(TextKey key) const;

  LanguageData(AppLocale locale, QJsonObject json) : locale_(locale), json_(std::move(json)) {}

 private:
  QJsonValue lookup(TextKey key) const;

  AppLocale locale_;
  QJsonObject json_;
};

}  // namespace vellicor::i18n
