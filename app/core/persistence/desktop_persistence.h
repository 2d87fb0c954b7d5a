#pragma once

#include "core/persistence/persistence_service.h"

namespace vellicor::persistence {

// initPersistence with the desktop's parts: the application-support folder
// (QStandardPaths::AppDataLocation, $XDG_DATA_HOME/vellicor once the application is named
// "vellicor"), the JSON preference file, the UI language through i18n (setLocaleFromTag or
// useSystemLocale) and its window-side default through currentAppLocale, the keychain as the
// secure store and the store's process-wide engine. Needs a QCoreApplication; the keychain's
// replies arrive through its event loop. Call once per process.
QFuture<std::shared_ptr<PersistenceService>> initDesktopPersistence();

}  // namespace vellicor::persistence
