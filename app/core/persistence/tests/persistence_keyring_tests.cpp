// Desktop tier: the persistence service with the desktop's secure store and the real store.
// With an unlocked keyring the key is stored, read back after a restart and opens the
// encrypted box.
#include "core/logging/logger.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/quillet_history_engine.h"
#include "core/persistence/testing/json_store_dependencies.h"
#include "core/securestore/tests/keyring_daemon.h"
#include "securestore/secret_service_store.h"
#include "store/quillet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace vellicor::persistence {
namespace {

using records::ClipboardEntry;
using securestore::testing::await;

// Each start builds a fresh engine and history engine and awaits initPersistence over the same
// temporary folder, so a second start acts as a restart.
class KeyringPersistence : public ::testing::Test {
 protected:
  std::shared_ptr<PersistenceService> start(securestore::SecureStore& secure) {
    // The service and the history engine are dropped before the engine is replaced, because
    // QuilletHistoryEngine is built on a reference to it.
    service_.reset();
    historyEngine_.reset();
    engine_ = std::make_unique<quillet::StorageEngine>();
    historyEngine_ = std::make_unique<QuilletHistoryEngine>(*engine_);
    const PersistenceService::Dependencies d =
        testing::jsonStoreDependencies(dir_.filePath("vellicor"), secure, *historyEngine_);
    service_ = await(PersistenceService::initPersistence(d));
    return service_;
  }
  void TearDown() override {
    service_.reset();
    historyEngine_.reset();
    engine_.reset();
  }

  QTemporaryDir dir_;
  std::unique_ptr<quillet::StorageEngine> engine_;
  std::unique_ptr<QuilletHistoryEngine> historyEngine_;
  std::shared_ptr<PersistenceService> service_;
  QStringList warnings_;
  // Records every log line so that a test can require that none were written.
  logging::ScopedRecordListener listener_{
      [this](const logging::LogRecord& r) { warnings_.append(r.loggerName + ": " + r.message); }};
};

TEST_F(KeyringPersistence, EncryptedHistorySurvivesARestart) {
  securestore::testing::KeyringDaemon keyring;
  platform::linux_desktop::SecretServiceStore secure("vellicor-persistence-test");
  start(secure);
  ASSERT_FALSE(service_->inMemoryMode());
  ASSERT_TRUE(engine_->isBoxOpen("history_enc"));
  ClipboardEntry e;
  e.id = service_->nextEntryId();
  e.text = "kept encrypted";
  e.timestamp = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
  service_->persistHistory({.writeOrder = true, .list = {e}, .entries = {e}});
  // After the first write, the box key must be in the keyring under its fixed name.
  ASSERT_TRUE(await(secure.read("history_encryption_key_v1")).has_value());

  // A second store object with the same application name must find that stored key.
  platform::linux_desktop::SecretServiceStore again("vellicor-persistence-test");
  auto restarted = start(again);
  ASSERT_TRUE(engine_->isBoxOpen("history_enc"));
  EXPECT_EQ(restarted->initialHistory(), QList<ClipboardEntry>({e}));
  // With one entry of id 1 stored, the next id after the restart is 2.
  EXPECT_EQ(restarted->nextEntryId(), 2);
  EXPECT_TRUE(warnings_.isEmpty()) << warnings_.join("\n").toStdString();
  // No box file was set aside as unreadable, so the encrypted box opened with the key that was
  // read back.
  EXPECT_TRUE(QDir(dir_.filePath("vellicor/quillet"))
                  .entryList({"history_enc.quillet.unreadable-*"})
                  .isEmpty());
}

}  // namespace
}  // namespace vellicor::persistence

int main(int argc, char** argv) {
  // One QCoreApplication exists for the whole test run.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
