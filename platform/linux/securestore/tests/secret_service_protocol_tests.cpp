// Desktop tier (a session bus): the store against a scripted Secret Service in this process,
// for what a real keyring will not do on request: refuse the encrypted session, prompt,
// dismiss a prompt, vanish, and answer with malformed replies.
#include "fake_secret_service.h"
#include "securestore/secret_service_store.h"
#include "testing/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace vellicor::platform::linux_desktop {
namespace {

using securestore::SecureStoreError;
using testing::FakeSecretService;

// A secret with a distinctive text, so each test can check that no error message contains it.
constexpr char kSecret[] = "c0nfidential-6d1f";

// Waits for the future (10 s at most: a hang fails the test); its error text, empty when it
// succeeded.
template <typename T>
QString failure(QFuture<T> future) {
  // A future still running after 10000 ms returns "hang". That is non-empty, so any caller
  // expecting success fails as well.
  if (!testing::waitUntil([&] { return future.isFinished(); }, 10000)) {
    ADD_FAILURE() << "the future did not finish";
    return QStringLiteral("hang");
  }
  try {
    // waitForFinished rethrows the operation's SecureStoreError here, so reaching the next line
    // means the operation succeeded.
    future.waitForFinished();
    return {};
  } catch (const SecureStoreError& error) {
    // An empty message is replaced, because an empty result means success to every caller.
    return error.message().isEmpty() ? QStringLiteral("empty error") : error.message();
  }
}

// Waits for the read and returns its result; a failure fails the test.
std::optional<QString> valueOf(QFuture<std::optional<QString>> read) {
  const QString error = failure(read);
  EXPECT_EQ(error, QString());
  // nullopt stands both for a failed read and for an absent entry. Only the EXPECT_EQ above tells
  // the two apart.
  return error.isEmpty() ? read.result() : std::nullopt;
}

// Each test gets a fresh fake service and a store for the application name "vellicor" on the
// session bus.
class SecretServiceProtocol : public ::testing::Test {
 protected:
  void addEntry(const QString& name, const QByteArray& secret, bool locked = false) {
    // Keys the item by the attributes the store itself builds, so the store's search finds it.
    fake_.addItem(SecretServiceStore::itemAttributes("vellicor", name), secret, locked);
  }
  // Whether `count` sessions were closed by now: a session is closed when the operation lets
  // go of it, and the fake sees that a turn of the event loop later.
  bool closed(int count) {
    // The count is cumulative over the test, because clearing calls does not clear closedSessions.
    // The second operation of a test therefore waits for 2.
    return testing::waitUntil([&] { return fake_.closedSessions.size() == count; }, 5000);
  }

  // Declared before store_, so the fake is constructed before the store and destroyed after it.
  FakeSecretService fake_;
  SecretServiceStore store_{QStringLiteral("vellicor"), QDBusConnection::sessionBus(),
                            std::chrono::milliseconds(2000)};
};

TEST_F(SecretServiceProtocol, ReadsAndWritesThroughAnEncryptedSessionThatIsClosedAfterwards) {
  addEntry("key", kSecret);
  EXPECT_EQ(valueOf(store_.read("key")), QString(kSecret));
  EXPECT_TRUE(closed(1));
  // A read takes exactly these four calls, in this order, and closes its session once done.
  EXPECT_EQ(fake_.calls, QStringList({"OpenSession", "SearchItems", "GetSecret", "Close"}));
  // A single proposal, the encrypted algorithm; no plain session is tried.
  EXPECT_EQ(fake_.algorithms, QStringList{"dh-ietf1024-sha256-aes128-cbc-pkcs7"});

  fake_.calls.clear();
  // Non-ASCII text checks that the value reaches the item as UTF-8 bytes. A write finds the
  // default collection through ReadAlias before CreateItem.
  EXPECT_EQ(failure(store_.write("new", "ünïcode ✓")), QString());
  EXPECT_TRUE(closed(2));
  EXPECT_EQ(fake_.calls, QStringList({"OpenSession", "ReadAlias", "CreateItem", "Close"}));
  const auto stored = fake_.find(SecretServiceStore::itemAttributes("vellicor", "new"));
  ASSERT_EQ(stored.size(), 1u);
  // The stored item carries exactly the four attributes it was created with, and the label is the
  // application name.
  EXPECT_EQ(stored[0]->attributes.size(), 4);
  EXPECT_EQ(stored[0]->label, "vellicor");
  EXPECT_EQ(QString::fromUtf8(stored[0]->secret), QString("ünïcode ✓"));
  EXPECT_EQ(fake_.contentTypes, QStringList{"text/plain"});

  // Replacing keeps one item; a missing entry is none, not an error.
  EXPECT_EQ(failure(store_.write("new", "")), QString());
  // Writing an existing name replaces its item rather than adding a second one. The empty value
  // then reads back as "", not as absent.
  EXPECT_EQ(fake_.find(SecretServiceStore::itemAttributes("vellicor", "new")).size(), 1u);
  EXPECT_EQ(valueOf(store_.read("new")), QString(""));
  // An entry that was never written gives nullopt with no error, since valueOf expects an empty
  // error text.
  EXPECT_EQ(valueOf(store_.read("absent")), std::nullopt);
}

TEST_F(SecretServiceProtocol, ARefusedEncryptedSessionFailsWithoutAPlainAttempt) {
  addEntry("key", kSecret);
  // From here the fake refuses every algorithm in OpenSession, for the read and the write alike.
  fake_.refuseAlgorithms = true;
  for (const QString& error :
       {failure(store_.read("key")), failure(store_.write("key", kSecret))}) {
    EXPECT_TRUE(error.contains("refused the encrypted session")) << error.toStdString();
    EXPECT_FALSE(error.contains(kSecret));
  }
  EXPECT_EQ(fake_.algorithms, QStringList({"dh-ietf1024-sha256-aes128-cbc-pkcs7",
                                           "dh-ietf1024-sha256-aes128-cbc-pkcs7"}));
  // Each operation stops after its one refused OpenSession, with no retry and no further call.
  EXPECT_EQ(fake_.calls, QStringList({"OpenSession", "OpenSession"}));
}

TEST_F(SecretServiceProtocol, LockedItemsAndCollectionsAreUnlockedThroughThePrompt) {
  // The item starts locked, so the read must unlock it before GetSecret.
  addEntry("key", kSecret, /*locked=*/true);
  EXPECT_EQ(valueOf(store_.read("key")), QString(kSecret));
  EXPECT_TRUE(closed(1));
  EXPECT_EQ(fake_.calls,
            QStringList({"OpenSession", "SearchItems", "Unlock", "Prompt", "GetSecret", "Close"}));

  fake_.calls.clear();
  // With the collection locked, the first CreateItem needs a prompt. The store unlocks and then
  // repeats CreateItem, as the expected calls show.
  fake_.collectionLocked = true;
  EXPECT_EQ(failure(store_.write("key", "two")), QString());
  EXPECT_TRUE(closed(2));
  EXPECT_EQ(fake_.calls, QStringList({"OpenSession", "ReadAlias", "CreateItem", "Unlock", "Prompt",
                                      "CreateItem", "Close"}));
  // The single item now holds the new value, so the repeated CreateItem replaced it.
  EXPECT_EQ(fake_.items[0].secret, "two");
}

TEST_F(SecretServiceProtocol, ADismissedOrAbandonedPromptIsAnError) {
  addEntry("key", kSecret, /*locked=*/true);
  // Every prompt is now dismissed. Both the read's unlock of the item and the write's unlock of
  // the collection fail with the same text.
  fake_.promptAnswer = FakeSecretService::PromptAnswer::dismiss;
  EXPECT_EQ(failure(store_.read("key")), "Secret Service: Unlock: the prompt was dismissed");
  fake_.collectionLocked = true;
  EXPECT_EQ(failure(store_.write("key", "other")),
            "Secret Service: Unlock: the prompt was dismissed");
  // The failed write left the stored value as it was.
  EXPECT_EQ(fake_.items[0].secret, kSecret) << "the item is unchanged";

  // A prompt that never answers ends when the service leaves the bus.
  fake_.promptAnswer = FakeSecretService::PromptAnswer::never;
  QFuture<std::optional<QString>> read = store_.read("key");
  ASSERT_TRUE(testing::waitUntil([&] { return fake_.calls.endsWith("Prompt"); }));
  // Spins 100 ms after the prompt began, to show the read is still pending rather than timed out.
  testing::spin(100);
  EXPECT_FALSE(read.isFinished()) << "waits for the user";
  // Only the service leaving the bus ends the wait; the prompt itself never answers.
  fake_.leaveBus();
  EXPECT_EQ(failure(read), "Secret Service: Unlock: the Secret Service left the bus");
}

TEST_F(SecretServiceProtocol, NoDefaultCollectionIsAnError) {
  // The object path "/" is the Secret Service's "none", so ReadAlias names no collection.
  fake_.defaultAlias = "/";
  EXPECT_EQ(failure(store_.write("key", kSecret)),
            "Secret Service: there is no default collection to store into");
  // The write fails before creating anything.
  EXPECT_TRUE(fake_.items.empty());
}

QDBusMessage reply(const QDBusMessage& call, const QVariantList& arguments) {
  // A method return carrying the given arguments, for overrides to send in place of the fake's own
  // answer.
  return call.createReply(arguments);
}

QVariant path(const char* value) {
  return QVariant::fromValue(QDBusObjectPath(value));
}

QVariant paths(const QStringList& values) {
  QList<QDBusObjectPath> list;
  for (const QString& value : values) {
    list.append(QDBusObjectPath(value));
  }
  // A QList<QDBusObjectPath> marshals as "ao", the array type the expected signatures name.
  return QVariant::fromValue(list);
}

TEST_F(SecretServiceProtocol, MalformedRepliesAreErrorsThatNeverShowTheSecret) {
  FakeSecretService& fake = fake_;
  const QString session = "/org/freedesktop/secrets/session/s1";
  // Builds a GetSecret override that first encrypts kSecret correctly for the caller's session. It
  // then hands the session, IV and ciphertext to `make`, which spoils one part. The reply is thus
  // well-formed except where a case says otherwise.
  const auto getSecret = [&fake](auto make) {
    return [&fake, make](const QDBusMessage& call) -> std::optional<QDBusMessage> {
      const EncryptedSecret good = fake.encryptFor(call, kSecret);
      // The session is the path the store passed as GetSecret's first argument.
      const QString session = qvariant_cast<QDBusObjectPath>(call.arguments().at(0)).path();
      return make(call, session, QByteArray(reinterpret_cast<const char*>(good.iv.data()), 16),
                  QByteArray(reinterpret_cast<const char*>(good.ciphertext.data()),
                             static_cast<qsizetype>(good.ciphertext.size())));
    };
  };
  struct Case {
    const char* what;
    const char* method;
    FakeSecretService::Override override;
    const char* error;  // a part of the error text
  };
  const std::vector<Case> cases = {
      {"OpenSession: wrong signature", "OpenSession",
       [](const QDBusMessage& call) { return reply(call, {QString("x")}); },
       "OpenSession replied with the signature \"s\" instead of \"vo\""},
      {"OpenSession: output is text", "OpenSession",
       [&](const QDBusMessage& call) {
         // The variant holds text where the service's public key should be bytes.
         return reply(call, {QVariant::fromValue(QDBusVariant(QString("key"))),
                             QVariant::fromValue(QDBusObjectPath(session))});
       },
       "an output that is not the service's public key"},
      {"OpenSession: public key of 129 bytes", "OpenSession",
       [&](const QDBusMessage& call) {
         // One byte more than the 128 bytes of a key in the 1024-bit group.
         return reply(call, {QVariant::fromValue(QDBusVariant(QByteArray(129, 2))),
                             QVariant::fromValue(QDBusObjectPath(session))});
       },
       "the peer's public key has the wrong length"},
      {"OpenSession: public key 1", "OpenSession",
       [&](const QDBusMessage& call) {
         // The value 1 has an accepted length but is not a group member.
         return reply(call, {QVariant::fromValue(QDBusVariant(QByteArray(1, 1))),
                             QVariant::fromValue(QDBusObjectPath(session))});
       },
       "the peer's public key is not in the group"},
      {"OpenSession: no session path", "OpenSession",
       [](const QDBusMessage& call) {
         // A well-formed key of 128 bytes, paired with "/", which names no session.
         return reply(call, {QVariant::fromValue(QDBusVariant(QByteArray(128, 2))), path("/")});
       },
       "OpenSession replied with no session"},
      {"OpenSession: error reply", "OpenSession",
       [](const QDBusMessage& call) {
         // An error reply's name and message appear in the store's error text.
         return call.createErrorReply("org.freedesktop.DBus.Error.AccessDenied", "no");
       },
       "OpenSession failed: org.freedesktop.DBus.Error.AccessDenied: no"},
      {"OpenSession: no reply", "OpenSession",
       [](const QDBusMessage&) { return std::optional<QDBusMessage>(); },
       "OpenSession failed: org.freedesktop.DBus.Error.NoReply"},
      {"SearchItems: one list", "SearchItems",
       [](const QDBusMessage& call) { return reply(call, {paths({})}); },
       "SearchItems replied with the signature \"ao\" instead of \"aoao\""},
      {"SearchItems: lists of strings", "SearchItems",
       [](const QDBusMessage& call) {
         // A QStringList marshals as "as", so the reply has two lists of the wrong element type.
         return reply(call, {QStringList(), QStringList()});
       },
       "the signature \"asas\" instead of \"aoao\""},
      {"GetSecret: wrong struct", "GetSecret",
       [&](const QDBusMessage& call) {
         // A struct with one byte array where the secret has two, the parameters and the value.
         QDBusArgument secret;
         secret.beginStructure();
         secret << QDBusObjectPath(session) << QByteArray(16, 0) << QString("text/plain");
         secret.endStructure();
         return reply(call, {QVariant::fromValue(secret)});
       },
       "GetSecret replied with the signature \"(oays)\" instead of \"(oayays)\""},
      {"GetSecret: IV of 15 bytes", "GetSecret",
       getSecret([](const QDBusMessage& call, const QString& s, QByteArray iv, QByteArray value) {
         return FakeSecretService::secretReply(call, s, iv.left(15), value);
       }),
       "the secret's IV is not 16 bytes"},
      {"GetSecret: IV of 17 bytes", "GetSecret",
       getSecret([](const QDBusMessage& call, const QString& s, QByteArray iv, QByteArray value) {
         return FakeSecretService::secretReply(call, s, iv + "x", value);
       }),
       "the secret's IV is not 16 bytes"},
      {"GetSecret: no IV (a plain secret)", "GetSecret",
       getSecret([](const QDBusMessage& call, const QString& s, QByteArray, QByteArray) {
         // An empty IV with the clear text: a plain secret is refused, not taken as it is.
         return FakeSecretService::secretReply(call, s, QByteArray(), kSecret);
       }),
       "the secret's IV is not 16 bytes"},
      {"GetSecret: ciphertext cut by a byte", "GetSecret",
       getSecret([](const QDBusMessage& call, const QString& s, QByteArray iv, QByteArray value) {
         // 31 bytes of ciphertext, not a multiple of the 16-byte block.
         return FakeSecretService::secretReply(call, s, iv, value.chopped(1));
       }),
       "not a whole number of blocks"},
      {"GetSecret: empty ciphertext", "GetSecret",
       getSecret([](const QDBusMessage& call, const QString& s, QByteArray iv, QByteArray) {
         // Zero blocks is refused as well; padded ciphertext always has at least one block.
         return FakeSecretService::secretReply(call, s, iv, QByteArray());
       }),
       "not a whole number of blocks"},
      {"GetSecret: bad padding", "GetSecret",
       getSecret([](const QDBusMessage& call, const QString& s, QByteArray, QByteArray value) {
         // The last block alone, after the block before it with one bit flipped: it decrypts
         // to the padding block with its last byte 0x0f ^ 0x20.
         QByteArray previous = value.left(16);
         // kSecret has 17 bytes, so it pads with fifteen 0x0f bytes to two blocks. In CBC,
         // flipping a bit of the block used as IV flips the same bit of the decrypted block, so
         // the last byte becomes 0x2f. That is more than 16, which is invalid padding.
         previous[15] = static_cast<char>(previous[15] ^ 0x20);
         return FakeSecretService::secretReply(call, s, previous, value.mid(16, 16));
       }),
       "padding is invalid"},
      {"GetSecret: another session", "GetSecret",
       getSecret([](const QDBusMessage& call, const QString&, QByteArray iv, QByteArray value) {
         // A well-formed secret whose session differs from the one the store opened.
         return FakeSecretService::secretReply(call, "/org/freedesktop/secrets/session/other", iv,
                                               value);
       }),
       "a secret of another session"},
      {"GetSecret: error reply", "GetSecret",
       [](const QDBusMessage& call) {
         return call.createErrorReply("org.freedesktop.Secret.Error.NoSession", "gone");
       },
       "GetSecret failed: org.freedesktop.Secret.Error.NoSession: gone"},
  };
  // Added once: the loop only reads, so the item stays for every case.
  addEntry("key", kSecret);
  for (const Case& c : cases) {
    // Replaces the overrides, so each case spoils exactly one method and the previous case's
    // override is gone.
    fake_.overrides = {{c.method, c.override}};
    const QString error = failure(store_.read("key"));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.error)))
        << c.what << ": " << error.toStdString();
    EXPECT_FALSE(error.contains(kSecret)) << c.what;
  }
  // The session key was right all along.
  fake_.overrides.clear();
  // After every malformed reply, an ordinary read still returns the value.
  EXPECT_EQ(valueOf(store_.read("key")), QString(kSecret));
}

TEST_F(SecretServiceProtocol, MalformedRepliesOnTheWayToAnItemAreErrors) {
  struct Case {
    const char* what;
    const char* method;
    FakeSecretService::Override override;
    bool locked;  // the item and the collection
    const char* error;
  };
  FakeSecretService& fake = fake_;
  const std::vector<Case> cases = {
      {"Unlock: one list", "Unlock",
       [](const QDBusMessage& call) { return reply(call, {paths({})}); }, true,
       "Unlock replied with the signature \"ao\" instead of \"aoo\""},
      {"Unlock: nothing unlocked, no prompt", "Unlock",
       [](const QDBusMessage& call) {
         // Nothing unlocked and "/" for the prompt, which leaves the store no way to proceed.
         return reply(call, {paths({}), path("/")});
       },
       true, "Unlock left the item locked without a prompt"},
      {"Prompt: Completed with text", "Prompt",
       [&fake](const QDBusMessage& call) {
         // Answers the Prompt call normally but emits Completed with a string, so only the signal
         // is malformed.
         QDBusMessage completed =
             QDBusMessage::createSignal(call.path(), "org.freedesktop.Secret.Prompt", "Completed");
         completed << QString("done");
         fake.send(completed);
         // An empty method return, so the Prompt call itself succeeds.
         return call.createReply();
       },
       true, "the prompt's Completed signal has the signature \"s\", not \"bv\""},
      {"Prompt: error reply", "Prompt",
       [](const QDBusMessage& call) {
         return call.createErrorReply("org.freedesktop.DBus.Error.Failed", "no display");
       },
       true, "Unlock: Prompt failed: org.freedesktop.DBus.Error.Failed: no display"},
      {"ReadAlias: text", "ReadAlias",
       [](const QDBusMessage& call) { return reply(call, {QString("/org/x")}); }, false,
       "ReadAlias replied with the signature \"s\" instead of \"o\""},
      {"CreateItem: one path", "CreateItem",
       [](const QDBusMessage& call) { return reply(call, {path("/i")}); }, false,
       "CreateItem replied with the signature \"o\" instead of \"oo\""},
      {"CreateItem: neither item nor prompt", "CreateItem",
       [](const QDBusMessage& call) {
         // "/" for both the item and the prompt.
         return reply(call, {path("/"), path("/")});
       },
       false, "CreateItem replied with neither an item nor a prompt"},
      {"CreateItem: no reply", "CreateItem",
       [](const QDBusMessage&) { return std::optional<QDBusMessage>(); }, false,
       "CreateItem failed: org.freedesktop.DBus.Error.NoReply"},
  };
  for (const Case& c : cases) {
    // Rebuilds the item for each case, so every case starts with the lock state it asks for.
    fake_.items.clear();
    addEntry("key", kSecret, c.locked);
    fake_.collectionLocked = c.locked;
    fake_.overrides = {{c.method, c.override}};
    // Unlock and Prompt happen on a read of the locked item. ReadAlias and CreateItem happen only
    // on a write, on an unlocked collection.
    const bool reads = QString(c.method) == "Unlock" || QString(c.method) == "Prompt";
    const QString error =
        reads ? failure(store_.read("key")) : failure(store_.write("key", kSecret));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.error)))
        << c.what << ": " << error.toStdString();
    EXPECT_FALSE(error.contains(kSecret)) << c.what;
  }
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop

int main(int argc, char** argv) {
  // Constructed before any test, since the D-Bus calls and the event-loop waits need an
  // application instance.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
