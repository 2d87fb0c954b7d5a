/*
 * Parses a language's asset bytes into a shared, immutable LanguageData and answers key lookups
 * from it. fromJson throws TranslationLoadError, with the language tag in the message, when the
 * bytes are not valid JSON or not an object. After that, each lookup follows a key's path through
 * at most one nested section. A missing value, or one of the wrong type, becomes none instead of
 * an error.
 */
#include "i18n/language_data.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace vellicor::i18n {

namespace {

// Anything but a JSON string gives none, including the undefined value an absent key yields.
std::optional<QString> stringOf(const QJsonValue& value) {
  if (!value.isString()) {
    return std::nullopt;
  }
  return value.toString();
}

}  // namespace

std::shared_ptr<const LanguageData> LanguageData::fromJson(AppLocale locale,
                                                           const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError) {
    throw TranslationLoadError(QStringLiteral("Translation table %1 is not valid JSON: %2 at %3")
                                   .arg(languageTag(locale), error.errorString())
                                   .arg(error.offset)
                                   .toStdString());
  }
  if (!document.isObject()) {
    throw TranslationLoadError(QStringLiteral("Translation table %1 is not a JSON object")
                                   .arg(languageTag(locale))
                                   .toStdString());
  }
  return std::make_shared<const LanguageData>(locale, document.object());
}

// Only the first dot splits the path: "time.hours" reads member "hours" of top-level object
// "time", and any later dot stays part of the member name. A section that is missing or not an
// object becomes an empty object, so the inner value comes back undefined.
QJsonValue LanguageData::lookup(TextKey key) const {
  const std::string_view path = keyInfo(key).path;
  const auto dot = path.find('.');
  if (dot == std::string_view::npos) {
    return json_.value(QLatin1StringView(path.data(), qsizetype(path.size())));
  }
  const QJsonValue section = json_.value(QLatin1StringView(path.data(), qsizetype(dot)));
  return section.toObject().value(
      QLatin1StringView(path.data() + dot + 1, qsizetype(path.size() - dot - 1)));
}

std::optional<QString> LanguageData::text(TextKey key) const {
  return stringOf(lookup(key));
}

// The zero, one and other members are read independently, so a key that lacks some forms still
// returns the ones it has.
std::optional<CountedTexts> LanguageData::counted(TextKey key) const {
  const QJsonValue value = lookup(key);
  if (!value.isObject()) {
    return std::nullopt;
  }
  const QJsonObject forms = value.toObject();
  return CountedTexts{stringOf(forms.value(u"zero")), stringOf(forms.value(u"one")),
                      stringOf(forms.value(u"other"))};
}

}  // namespace vellicor::i18n
