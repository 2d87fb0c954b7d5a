#pragma once

// The history a run of the program left in a data folder, opened in this process as the
// program opens it: the Secret Service, the store's engine and the language choice.
#include "core/persistence/desktop_persistence.h"
#include "core/persistence/quillet_history_engine.h"
#include "core/securestore/tests/keyring_daemon.h"
#include "i18n/translation_registry.h"
#include "securestore/secret_service_store.h"

#include <QString>

#include <memory>

namespace vellicor::app {

class StoredHistory {
 public:
  // Points this process's XDG_DATA_HOME at `dataHome` first.
  explicit StoredHistory(const QString& dataHome)
      : engine_(engineIn(dataHome)),
        service_(securestore::testing::await(persistence::initDesktopPersistence(
            {.secureStore = secure_, .engine = *engine_, .languages = languages_}))) {}

  persistence::PersistenceService* operator->() const { return service_.get(); }

 private:
  static std::unique_ptr<persistence::HistoryStoreEngine> engineIn(const QString& dataHome) {
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    return persistence::makeOwnedQuilletHistoryEngine();
  }

  // Declared in the order of their making; the service goes first.
  std::unique_ptr<persistence::HistoryStoreEngine> engine_;
  platform::linux_desktop::SecretServiceStore secure_;
  i18n::TranslationRegistry languages_;
  std::shared_ptr<persistence::PersistenceService> service_;
};

}  // namespace vellicor::app
