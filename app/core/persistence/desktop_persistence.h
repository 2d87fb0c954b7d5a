#pragma once

#include "core/persistence/persistence_service.h"

namespace vellicor::i18n {
class TranslationRegistry;
}

namespace vellicor::persistence {

// What the desktop's persistence service is made of; every part must outlive the service.
struct DesktopPersistenceParts {
  securestore::SecureStore& secureStore;  // the Secret Service in the program
  HistoryStoreEngine& engine;             // the store's engine
  i18n::TranslationRegistry& languages;   // chooses the UI language
  // PersistenceService::Dependencies::imageKeyChanged.
  std::function<void(const QString& imagesDir, const std::optional<historykey::HistoryKey>& key)>
      imageKeyChanged = {};
};

// initPersistence with the desktop's parts: the application-support folder
// (QStandardPaths::AppDataLocation, $XDG_DATA_HOME/vellicor once the application is named
// "vellicor"), the JSON preference file, the UI language through the registry
// (setLocaleFromTag or useSystemLocale) and its window-side default through its current
// language. Needs a QCoreApplication; the secure store's replies arrive through its event loop.
QFuture<std::shared_ptr<PersistenceService>> initDesktopPersistence(DesktopPersistenceParts parts);

}  // namespace vellicor::persistence
