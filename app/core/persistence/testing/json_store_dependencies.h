#pragma once

// The service's parts for tests and benchmarks that start it on the real store in a folder of
// their own.
#include "core/persistence/persistence_service.h"
#include "core/preferences/json_preference_store.h"

#include <QString>

#include <memory>
#include <optional>

namespace vellicor::persistence::testing {

// The preference file `preferences.json` in `appSupportDir`, English, no language to choose;
// keys from `secure`, boxes from `engine` (both must outlive the service).
inline PersistenceService::Dependencies jsonStoreDependencies(const QString& appSupportDir,
                                                              securestore::SecureStore& secure,
                                                              HistoryStoreEngine& engine) {
  PersistenceService::Dependencies d;
  d.appSupportDir = appSupportDir;
  d.preferenceFileName = preferences::JsonPreferenceStore::kFileName;
  d.openPreferences = [](const QString& path) -> std::unique_ptr<preferences::PreferenceStore> {
    return preferences::JsonPreferenceStore::open(path);
  };
  d.chooseLanguage = [](const std::optional<QString>&) {};
  d.currentLocale = [] { return i18n::AppLocale::en; };
  d.secureStore = &secure;
  d.engine = &engine;
  return d;
}

}  // namespace vellicor::persistence::testing
