// Without any session bus the keychain cannot be reached: every call fails, and the history
// key store reports storageUnavailable without writing.
#include "core/historykey/history_encryption_key_store.h"
#include "core/securestore/keychain_secure_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace vellicor::securestore {
namespace {

template <typename T>
T await(QFuture<T> future) {
  QDeadlineTimer deadline(20000);
  while (!future.isFinished() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  if (!future.isFinished()) {
    throw std::runtime_error("timed out waiting for the secure store");
  }
  return future.result();
}

TEST(NoKeyring, ReadFailsAndKeyIsUnavailable) {
  KeychainSecureStore store("vellicor-test");
  QFuture<std::optional<QString>> read = store.read("entry");
  EXPECT_THROW(await(read), SecureStoreError);
  const auto result = await(historykey::HistoryEncryptionKeyStore(store).getOrCreateHistoryKey());
  EXPECT_EQ(result.status, historykey::HistoryEncryptionKeyStatus::storageUnavailable);
  EXPECT_FALSE(result.key.has_value());
}

}  // namespace
}  // namespace vellicor::securestore

int main(int argc, char** argv) {
  // No session bus and no keyring: nothing can be activated either.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellicor-no-bus");
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
