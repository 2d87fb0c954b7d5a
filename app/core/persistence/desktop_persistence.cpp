#include "core/persistence/desktop_persistence.h"

#include "core/persistence/quillet_history_engine.h"
#include "core/preferences/json_preference_store.h"
#include "core/securestore/keychain_secure_store.h"
#include "i18n/translation_registry.h"

#include <QStandardPaths>

namespace vellicor::persistence {

QFuture<std::shared_ptr<PersistenceService>> initDesktopPersistence() {
  // Both live for the process, as the service does.
  static securestore::KeychainSecureStore secureStore;
  static QuilletHistoryEngine engine;

  PersistenceService::Dependencies deps;
  deps.appSupportDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  deps.preferenceFileName = preferences::JsonPreferenceStore::kFileName;
  deps.openPreferences = [](const QString& path) -> std::unique_ptr<preferences::PreferenceStore> {
    return preferences::JsonPreferenceStore::open(path);
  };
  deps.chooseLanguage = [](const std::optional<QString>& storedTag) {
    if (storedTag) {
      i18n::setLocaleFromTag(*storedTag);
    } else {
      i18n::useSystemLocale();
    }
  };
  deps.currentLocale = [] { return i18n::currentAppLocale(); };
  deps.secureStore = &secureStore;
  deps.engine = &engine;
  return PersistenceService::initPersistence(std::move(deps));
}

}  // namespace vellicor::persistence
