#pragma once

#include "i18n/app_locale.h"
#include "i18n/language_data.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace vellicor::i18n {

// The JSON text asset of a language: "assets/i18n/en.json" for English and for none (the
// system entry of the language dialog), else "assets/i18n/" + language tag + ".json".
// The assets ship inside the application as resources under ":/" + this name; they are the
// only source of every table's texts.
QString translationAssetName(std::optional<AppLocale> locale);

// The asset's bytes, unchanged. Throws TranslationLoadError when the asset is missing.
QByteArray readTranslationAsset(std::optional<AppLocale> locale);

// Reads and parses a language's asset. Throws TranslationLoadError.
std::shared_ptr<const LanguageData> loadLanguageData(AppLocale locale);

}  // namespace vellicor::i18n
