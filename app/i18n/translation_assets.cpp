/*
 * Builds the resource path of a language's JSON asset, reads the asset's bytes and parses them
 * into LanguageData. The resource collection is registered on the first read, and an asset that
 * cannot be opened raises TranslationLoadError.
 */
#include "i18n/translation_assets.h"

#include <QFile>

static void initTranslationResources() {
  Q_INIT_RESOURCE(vellicor_i18n_assets);
}

namespace vellicor::i18n {

QString translationAssetName(std::optional<AppLocale> locale) {
  const QString tag = locale ? languageTag(*locale) : QStringLiteral("en");
  return QStringLiteral("assets/i18n/") + tag + QStringLiteral(".json");
}

QByteArray readTranslationAsset(std::optional<AppLocale> locale) {
  // A function-local static, so registration runs once per process, before the first open.
  static const bool initialised = (initTranslationResources(), true);
  (void)initialised;
  const QString name = translationAssetName(locale);
  QFile file(QStringLiteral(":/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    throw TranslationLoadError(QStringLiteral("Cannot read translation asset %1: %2")
                                   .arg(name, file.errorString())
                                   .toStdString());
  }
  return file.readAll();
}

std::shared_ptr<const LanguageData> loadLanguageData(AppLocale locale) {
  return LanguageData::fromJson(locale, readTranslationAsset(locale));
}

}  // namespace vellicor::i18n
