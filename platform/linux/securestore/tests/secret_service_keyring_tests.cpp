// Desktop tier (inside dbus-run-session): the store against a real, unlocked gnome-keyring,
// and against items laid out as the earlier QtKeychain-based store wrote them, made and read
// here with libsecret's secret-tool.
#include "core/historykey/history_encryption_key_store.h"
#include "core/securestore/tests/keyring_daemon.h"
#include "securestore/secret_service_store.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>

namespace vellicor::platform::linux_desktop {
namespace {

using securestore::testing::await;

// secret-tool with the arguments and `input` on its standard input; its standard output.
QString secretTool(const QStringList& arguments, const QByteArray& input = {}) {
  QProcess tool;
  tool.start("secret-tool", arguments);
  if (!tool.waitForStarted(5000)) {
    throw std::runtime_error("secret-tool did not start");
  }
  tool.write(input);
  tool.closeWriteChannel();
  tool.waitForFinished(10000);
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// The keyring's items whose attributes include all of `attributes` (unlocked ones).
QList<QDBusObjectPath> itemsWith(const QMap<QString, QString>& attributes) {
  QDBusMessage search =
      QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets",
                                     "org.freedesktop.Secret.Service", "SearchItems");
  search << QVariant::fromValue(attributes);
  const QDBusMessage reply = QDBusConnection::sessionBus().call(search);
  if (reply.signature() != "aoao") {
    throw std::runtime_error("SearchItems failed: " + reply.errorMessage().toStdString());
  }
  return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
}

QVariant itemProperty(const QDBusObjectPath& item, const QString& name) {
  QDBusMessage get = QDBusMessage::createMethodCall("org.freedesktop.secrets", item.path(),
                                                    "org.freedesktop.DBus.Properties", "Get");
  get << QString("org.freedesktop.Secret.Item") << name;
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
  return reply.arguments().isEmpty()
             ? QVariant()
             : qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant();
}

class Keyring : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    daemon_ = std::make_unique<securestore::testing::KeyringDaemon>();
  }
  static void TearDownTestSuite() { daemon_.reset(); }
  static inline std::unique_ptr<securestore::testing::KeyringDaemon> daemon_;
};

TEST_F(Keyring, StoresOverwritesAndReadsBack) {
  SecretServiceStore store("vellicor-test");
  EXPECT_EQ(await(store.read("absent-entry")), std::nullopt);
  await(store.write("entry", "value one"));
  EXPECT_EQ(await(store.read("entry")), QString("value one"));
  await(store.write("entry", "välue twö ✓"));
  EXPECT_EQ(await(SecretServiceStore("vellicor-test").read("entry")), QString("välue twö ✓"));
  EXPECT_EQ(itemsWith(SecretServiceStore::itemAttributes("vellicor-test", "entry")).size(), 1)
      << "the write replaced the item";
  await(store.write("empty", ""));
  EXPECT_EQ(await(store.read("empty")), QString(""));
  // Entries of another service are apart.
  EXPECT_EQ(await(SecretServiceStore("vellicor-other").read("entry")), std::nullopt);
}

TEST_F(Keyring, WritesTheItemAsTheEarlierStoreDidAndReadsItsItems) {
  const QString service = "vellicor-compat";
  const QString name = "history_encryption_key_v1";
  // Made as QtKeychain made it: label = service; server, user, type "plaintext" and its schema.
  secretTool({"store", "--label=" + service, "xdg:schema", "org.qt.keychain", "user", name,
              "server", service, "type", "plaintext"},
             "c3RvcmVkIGJ5IHRoZSBvbGQgd2F5IQ==");
  SecretServiceStore store(service);
  EXPECT_EQ(await(store.read(name)), QString("c3RvcmVkIGJ5IHRoZSBvbGQgd2F5IQ=="));

  // The write replaces that very item, and libsecret reads what it holds.
  await(store.write(name, "bmV3IGtleSB3cml0dGVuIGhlcmU="));
  const QList<QDBusObjectPath> items = itemsWith({{"server", service}});
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(itemProperty(items[0], "Label").toString(), service);
  const auto attributes = qdbus_cast<QMap<QString, QString>>(itemProperty(items[0], "Attributes"));
  EXPECT_EQ(attributes, SecretServiceStore::itemAttributes(service, name));
  EXPECT_EQ(secretTool({"lookup", "user", name, "server", service}),
            "bmV3IGtleSB3cml0dGVuIGhlcmU=");

  // Like the earlier store's look-up, items without the schema attribute count; unlike it,
  // only its text items ("type" "plaintext", all this program ever wrote), not its binary ones.
  secretTool({"store", "--label=x", "user", "bare", "server", service, "type", "plaintext"},
             "no schema");
  secretTool({"store", "--label=x", "user", "other-type", "server", service, "type", "base64"},
             "bm8=");
  EXPECT_EQ(await(store.read("bare")), QString("no schema"));
  EXPECT_EQ(await(store.read("other-type")), std::nullopt);
}

TEST_F(Keyring, HistoryKeyIsCreatedOnceAndReadBackByANewStore) {
  using historykey::HistoryEncryptionKeyStatus;
  using historykey::HistoryEncryptionKeyStore;
  SecretServiceStore first("vellicor-key-test");
  const auto created = await(HistoryEncryptionKeyStore(first).getOrCreateHistoryKey());
  ASSERT_EQ(created.status, HistoryEncryptionKeyStatus::available);
  EXPECT_TRUE(created.newlyCreated);
  const auto text = await(first.read(HistoryEncryptionKeyStore::kEntryName));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 44);
  EXPECT_EQ(secretTool({"lookup", "user", HistoryEncryptionKeyStore::kEntryName, "server",
                        "vellicor-key-test"}),
            *text);

  SecretServiceStore second("vellicor-key-test");
  const auto again = await(HistoryEncryptionKeyStore(second).getOrCreateHistoryKey());
  EXPECT_EQ(again.status, HistoryEncryptionKeyStatus::available);
  EXPECT_FALSE(again.newlyCreated);
  EXPECT_EQ(again.key, created.key);
}

// A keyring of its own, as this one ends locked.
TEST(LockedKeyring, APromptThatCannotBeShownFailsTheReadAndTheWrite) {
  securestore::testing::KeyringDaemon daemon;
  SecretServiceStore store("vellicor-locked");
  await(store.write("entry", "written while unlocked"));
  // The bus starts the keyring's system prompter; without a display it cannot ask, and the
  // keyring reports the prompt dismissed (with a display it would wait for the user).
  QDBusMessage environment =
      QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "UpdateActivationEnvironment");
  environment << QVariant::fromValue(QMap<QString, QString>{{"DISPLAY", ""}});
  ASSERT_EQ(QDBusConnection::sessionBus().call(environment).type(), QDBusMessage::ReplyMessage);
  QDBusMessage lock =
      QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets",
                                     "org.freedesktop.Secret.Service", "Lock");
  lock << QVariant::fromValue(
      QList<QDBusObjectPath>{QDBusObjectPath("/org/freedesktop/secrets/aliases/default")});
  ASSERT_EQ(QDBusConnection::sessionBus().call(lock).type(), QDBusMessage::ReplyMessage);

  for (const auto& attempt : {std::function<void()>([&] { await(store.read("entry")); }),
                              std::function<void()>([&] { await(store.write("entry", "x")); })}) {
    try {
      attempt();
      ADD_FAILURE() << "the locked keyring was used";
    } catch (const securestore::SecureStoreError& error) {
      EXPECT_EQ(error.message(), "Secret Service: Unlock: the prompt was dismissed");
    }
  }
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qDBusRegisterMetaType<QMap<QString, QString>>();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
