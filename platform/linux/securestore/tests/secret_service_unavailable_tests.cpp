// Without any session bus the Secret Service cannot be reached: every call fails on the event
// loop, and the history key store reports storageUnavailable without writing.
#include "core/historykey/history_encryption_key_store.h"
#include "securestore/secret_service_store.h"
#include "testing/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace vellicor::platform::linux_desktop {
namespace {

using securestore::SecureStoreError;

template <typename T>
QFuture<T> settled(QFuture<T> future) {
  EXPECT_FALSE(future.isFinished()) << "finishes on the event loop, not inside the call";
  EXPECT_TRUE(testing::waitUntil([&] { return future.isFinished(); }, 20000));
  return future;
}

TEST(NoSessionBus, EveryCallFailsAndTheKeyIsUnavailable) {
  SecretServiceStore store;
  QFuture<std::optional<QString>> read = settled(store.read("entry"));
  EXPECT_THROW(read.waitForFinished(), SecureStoreError);
  QFuture<void> write = settled(store.write("entry", "s3cr3t-v4lue"));
  try {
    write.waitForFinished();
    ADD_FAILURE() << "the write succeeded";
  } catch (const SecureStoreError& error) {
    EXPECT_TRUE(error.message().startsWith("Secret Service: OpenSession failed: "))
        << error.message().toStdString();
    EXPECT_FALSE(error.message().contains("s3cr3t"));
  }
  const auto key = settled(historykey::HistoryEncryptionKeyStore(store).getOrCreateHistoryKey());
  EXPECT_EQ(key.result().status, historykey::HistoryEncryptionKeyStatus::storageUnavailable);
  EXPECT_FALSE(key.result().key.has_value());
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop

int main(int argc, char** argv) {
  // No session bus, so nothing can be activated either.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellicor-no-bus");
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
