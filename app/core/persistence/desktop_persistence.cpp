/*
 * Builds the persistence service's dependencies from the desktop's parts and starts it. The
 * language callbacks and the store and engine pointers refer into objects the caller owns, so
 * those objects must outlive the returned service.
 */
#include "core/persistence/desktop_persistence.h"

#include "core/preferences/json_preference_store.h"
#include "i18n/translation_registry.h"

#include <QStandardPaths>

namespace vellicor::persistence {

QFuture<std::shared_ptr<PersistenceService>> initDesktopPersistence(DesktopPersistenceParts parts) {
  PersistenceService::Dependencies deps;
  deps.appSupportDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  deps.preferenceFileName = preferences::JsonPreferenceStore::kFileName;
  deps.openPreferences = [](const QString& path) -> std::unique_ptr<preferences::PreferenceStore> {
    return preferences::JsonPreferenceStore::open(path);
  };
  // The lambdas capture a pointer to the caller's registry, not to the by-value parts, so they
  // stay valid after this function returns.
  i18n::TranslationRegistry* languages = &parts.languages;
  deps.chooseLanguage = [languages](const std::optional<QString>& storedTag) {
    if (storedTag) {
      languages->setLocaleFromTag(*storedTag);
    } else {
      languages->useSystemLocale();
    }
  };
  deps.currentLocale = [languages] { return languages->currentAppLocale(); };
  deps.secureStore = &parts.secureStore;
  deps.engine = &parts.engine;
  deps.imageKeyChanged = std::move(parts.imageKeyChanged);
  return PersistenceService::initPersistence(std::move(deps));
}

}  // namespace vellicor::persistence
