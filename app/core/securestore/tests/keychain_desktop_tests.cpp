// Runs on the desktop tier (inside dbus-run-session). The test starts its own unlocked
// gnome-keyring-daemon with a keyring folder of its own and stops it at the end.
#include "core/historykey/history_encryption_key_store.h"
#include "core/securestore/keychain_secure_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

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
  if constexpr (std::is_void_v<T>) {
    future.waitForFinished();
  } else {
    return future.result();
  }
}

class Keyring : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = std::make_unique<QTemporaryDir>();
    daemon_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home_->filePath("data"));
    env.insert("HOME", home_->path());
    daemon_->setProcessEnvironment(env);
    daemon_->start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    ASSERT_TRUE(daemon_->waitForStarted(5000));
    daemon_->write("test-password");
    daemon_->closeWriteChannel();
    QDeadlineTimer deadline(10000);
    auto* bus = QDBusConnection::sessionBus().interface();
    ASSERT_NE(bus, nullptr) << "no session bus";
    while (!bus->isServiceRegistered("org.freedesktop.secrets") && !deadline.hasExpired()) {
      // Also lets QProcess hand the password to the daemon and close its input.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(20);
    }
    ASSERT_TRUE(bus->isServiceRegistered("org.freedesktop.secrets"))
        << daemon_->readAllStandardError().toStdString()
        << daemon_->readAllStandardOutput().toStdString();
  }
  static void TearDownTestSuite() {
    daemon_->terminate();
    if (!daemon_->waitForFinished(5000)) {
      daemon_->kill();
      daemon_->waitForFinished(5000);
    }
    daemon_.reset();
    home_.reset();
  }

  static inline std::unique_ptr<QTemporaryDir> home_;
  static inline std::unique_ptr<QProcess> daemon_;
};

TEST_F(Keyring, StoresAndReadsBack) {
  KeychainSecureStore store("vellicor-test");
  EXPECT_EQ(await(store.read("absent-entry")), std::nullopt);
  await(store.write("entry", "value one"));
  EXPECT_EQ(await(store.read("entry")), QString("value one"));
  await(store.write("entry", "value two"));
  EXPECT_EQ(await(KeychainSecureStore("vellicor-test").read("entry")), QString("value two"));
  // Entries of another service are apart.
  EXPECT_EQ(await(KeychainSecureStore("vellicor-other").read("entry")), std::nullopt);
}

TEST_F(Keyring, HistoryKeyIsCreatedOnceAndReadBackByANewStore) {
  using historykey::HistoryEncryptionKeyStatus;
  using historykey::HistoryEncryptionKeyStore;
  KeychainSecureStore first("vellicor-key-test");
  const auto created = await(HistoryEncryptionKeyStore(first).getOrCreateHistoryKey());
  ASSERT_EQ(created.status, HistoryEncryptionKeyStatus::available);
  EXPECT_TRUE(created.newlyCreated);
  const auto text = await(first.read(HistoryEncryptionKeyStore::kEntryName));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 44);

  KeychainSecureStore second("vellicor-key-test");
  const auto again = await(HistoryEncryptionKeyStore(second).getOrCreateHistoryKey());
  EXPECT_EQ(again.status, HistoryEncryptionKeyStatus::available);
  EXPECT_FALSE(again.newlyCreated);
  EXPECT_EQ(again.key, created.key);
}

}  // namespace
}  // namespace vellicor::securestore

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
