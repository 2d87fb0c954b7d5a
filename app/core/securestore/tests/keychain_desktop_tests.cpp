// Desktop tier (inside dbus-run-session): QtKeychain against a real, unlocked keyring.
#include "core/historykey/history_encryption_key_store.h"
#include "core/securestore/keychain_secure_store.h"
#include "keyring_daemon.h"

#include <gtest/gtest.h>

namespace vellicor::securestore {
namespace {

using testing::await;

class Keyring : public ::testing::Test {
 protected:
  // One keyring daemon serves the whole suite and is stopped after its last test.
  static void SetUpTestSuite() { daemon_ = std::make_unique<testing::KeyringDaemon>(); }
  static void TearDownTestSuite() { daemon_.reset(); }
  static inline std::unique_ptr<testing::KeyringDaemon> daemon_;
};

TEST_F(Keyring, StoresAndReadsBack) {
  KeychainSecureStore store("vellicor-test");
  EXPECT_EQ(await(store.read("absent-entry")), std::nullopt);
  await(store.write("entry", "value one"));
  EXPECT_EQ(await(store.read("entry")), QString("value one"));
  await(store.write("entry", "value two"));
  // A new store object with the same service sees the overwritten value, so the entries live in
  // the keyring and not in the object.
  EXPECT_EQ(await(KeychainSecureStore("vellicor-test").read("entry")), QString("value two"));
  // Entries of another service are apart.
  EXPECT_EQ(await(KeychainSecureStore("vellicor-other").read("entry")), std::nullopt);
}

TEST_F(Keyring, HistoryKeyIsCreatedOnceAndReadBackByANewStore) {
  using historykey::HistoryEncryptionKeyStatus;
  using historykey::HistoryEncryptionKeyStore;
  KeychainSecureStore first("vellicor-key-test");
  // The first request finds no entry, so it creates the key and marks it newly created.
  const auto created = await(HistoryEncryptionKeyStore(first).getOrCreateHistoryKey());
  ASSERT_EQ(created.status, HistoryEncryptionKeyStatus::available);
  EXPECT_TRUE(created.newlyCreated);
  // The key is kept as text under the key store's fixed entry name.
  const auto text = await(first.read(HistoryEncryptionKeyStore::kEntryName));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 44);

  KeychainSecureStore second("vellicor-key-test");
  // A second store under the same service gets the same key back without creating a new one.
  const auto again = await(HistoryEncryptionKeyStore(second).getOrCreateHistoryKey());
  EXPECT_EQ(again.status, HistoryEncryptionKeyStatus::available);
  EXPECT_FALSE(again.newlyCreated);
  EXPECT_EQ(again.key, created.key);
}

}  // namespace
}  // namespace vellicor::securestore

int main(int argc, char** argv) {
  // The keychain jobs report through Qt signals, so the tests need an application object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
