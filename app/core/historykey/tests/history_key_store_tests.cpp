/*
 * Tests HistoryEncryptionKeyStore against FakeSecureStore, whose reads and writes can be made to
 * fail, be held, be released or be dropped. The tests check statuses, the stored text, read and
 * write counts and the exact warnings. The fixture collects every log record through a listener
 * that also asserts each one is a warning from the store's logger.
 */
#include "core/historykey/history_encryption_key_store.h"
#include "core/logging/logger.h"
#include "core/securestore/testing/fake_secure_store.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace vellicor::historykey {
namespace {

using securestore::FakeSecureStore;
using Status = HistoryEncryptionKeyStatus;

constexpr const char* kEntry = "history_encryption_key_v1";

// Encodes a run of identical bytes, so a test can choose a decoded length without needing a real
// key.
QString base64Of(int bytes) {
  return QString::fromLatin1(QByteArray(bytes, '\x5a').toBase64());
}

class KeyStoreTest : public ::testing::Test {
 protected:
  // Expects the future to be finished at once, which holds only while the fake store's replies are
  // not held.
  HistoryKeyResult getOrCreate() {
    QFuture<HistoryKeyResult> f = keys_.getOrCreateHistoryKey();
    EXPECT_TRUE(f.isFinished());
    return f.result();
  }
  QStringList warnings() const { return warnings_; }

  FakeSecureStore secure_;
  HistoryEncryptionKeyStore keys_{secure_};
  QStringList warnings_;
  logging::ScopedRecordListener listener_{[this](const logging::LogRecord& r) {
    EXPECT_EQ(r.loggerName, "HistoryEncryptionKeyStore");
    EXPECT_EQ(r.level, logging::Level::warning);
    warnings_.append(r.message);
  }};
};

TEST_F(KeyStoreTest, OutcomeTable) {
  struct Case {
    const char* name;
    std::optional<QString> stored;
    std::optional<QString> readError;
    std::optional<QString> writeError;
    Status status;
    bool written;
    QStringList warnings;
  } cases[] = {
      {"absent", std::nullopt, {}, {}, Status::available, true, {}},
      {"empty", QString(""), {}, {}, Status::available, true, {}},
      {"not base64",
       QString("not base64!"),
       {},
       {},
       Status::available,
       true,
       {"Invalid base64 for history_encryption_key_v1"}},
      {"unpadded",
       base64Of(32).chopped(1),
       {},
       {},
       Status::available,
       true,
       {"Invalid base64 for history_encryption_key_v1"}},
      {"16 bytes",
       base64Of(16),
       {},
       {},
       Status::available,
       true,
       {"Invalid key length for history_encryption_key_v1: 16"}},
      {"33 bytes",
       base64Of(33),
       {},
       {},
       Status::available,
       true,
       {"Invalid key length for history_encryption_key_v1: 33"}},
      {"read fails",
       std::nullopt,
       QString("no Secret Service"),
       {},
       Status::storageUnavailable,
       false,
       {"Secure storage unavailable: no Secret Service"}},
      {"read fails on a stored key",
       base64Of(32),
       QString("locked"),
       {},
       Status::storageUnavailable,
       false,
       {"Secure storage unavailable: locked"}},
      {"write fails",
       std::nullopt,
       {},
       QString("denied"),
       Status::storageUnavailable,
       true,
       {"Failed to persist key in secure storage: denied"}},
      {"invalid, write fails",
       QString("%%%%"),
       {},
       QString("denied"),
       Status::storageUnavailable,
       true,
       {"Invalid base64 for history_encryption_key_v1",
        "Failed to persist key in secure storage: denied"}},
  };
  // Each case uses a fresh fake store and a fresh key store, so counts and stored text start
  // empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSecureStore secure;
    if (c.stored) {
      secure.set(kEntry, *c.stored);
    }
    secure.failReads(c.readError);
    secure.failWrites(c.writeError);
    warnings_.clear();
    HistoryEncryptionKeyStore keys(secure);
    // No entry in this table is a valid key that can be read, so every available outcome is a key
    // this call created.
    const HistoryKeyResult result = keys.getOrCreateHistoryKey().result();
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.key.has_value(), c.status == Status::available);
    EXPECT_EQ(result.newlyCreated, c.status == Status::available);
    // Every path reads exactly once. Only the paths that pass the read and find a missing or
    // invalid value write, once each, even when that write fails.
    EXPECT_EQ(secure.readCount(), 1);
    EXPECT_EQ(secure.writeCount(), c.written ? 1 : 0);
    EXPECT_EQ(warnings_, c.warnings);
    if (c.status == Status::available) {
      const QString text = secure.entry(kEntry).value();
      // 32 bytes in padded base64 make 44 characters ending in "=", and decoding them must give
      // back the returned key.
      EXPECT_EQ(text.size(), 44);
      EXPECT_TRUE(text.endsWith("="));
      const QByteArray raw = QByteArray::fromBase64(text.toLatin1());
      EXPECT_EQ(raw, QByteArray(reinterpret_cast<const char*>(result.key->bytes().data()), 32));
    } else if (!c.readError) {
      // When the read succeeded but the write failed, the entry must still hold its original value
      // or stay absent.
      EXPECT_EQ(secure.entry(kEntry), c.stored);  // nothing overwritten by a failed write
    }
  }
}

TEST_F(KeyStoreTest, SecondStartReadsTheSameKeyAndStoresNothing) {
  const HistoryKeyResult first = getOrCreate();
  ASSERT_EQ(first.status, Status::available);
  // The second call on the same fixture store finds the first key, so it writes nothing and
  // returns the same bytes with newlyCreated false.
  const HistoryKeyResult second = getOrCreate();
  EXPECT_EQ(second.status, Status::available);
  EXPECT_EQ(second.key, first.key);
  EXPECT_FALSE(second.newlyCreated);
  EXPECT_EQ(secure_.writeCount(), 1);
  EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(KeyStoreTest, LoadOnlyNeverWrites) {
  // "abc!" has a length divisible by four but a character outside the alphabet, so it is invalid
  // rather than missing; 31 bytes decode cleanly but fail the length check.
  const struct {
    std::optional<QString> stored;
    Status status;
  } cases[] = {{std::nullopt, Status::missing},
               {QString(""), Status::missing},
               {QString("abc!"), Status::invalid},
               {base64Of(31), Status::invalid},
               {base64Of(32), Status::available}};
  for (const auto& c : cases) {
    FakeSecureStore secure;
    if (c.stored) {
      secure.set(kEntry, *c.stored);
    }
    const HistoryKeyResult r = HistoryEncryptionKeyStore(secure).loadHistoryKey().result();
    EXPECT_EQ(r.status, c.status) << c.stored.value_or("<absent>").toStdString();
    EXPECT_FALSE(r.newlyCreated);
    // loadHistoryKey must never write, even when nothing valid is stored.
    EXPECT_EQ(secure.writeCount(), 0);
  }
}

TEST_F(KeyStoreTest, WaitsForTheSecureStore) {
  // Held replies show that the result waits for the read and then for the write, with one reply
  // held at a time.
  secure_.holdReplies(true);
  QFuture<HistoryKeyResult> f = keys_.getOrCreateHistoryKey();
  EXPECT_FALSE(f.isFinished());
  secure_.releaseHeld();  // the read; the write is held next
  EXPECT_FALSE(f.isFinished());
  EXPECT_EQ(secure_.heldCount(), 1);
  secure_.releaseHeld();
  ASSERT_TRUE(f.isFinished());
  EXPECT_EQ(f.result().status, Status::available);
}

TEST_F(KeyStoreTest, AReadOrWriteCancelledUnansweredEndsUnavailable) {
  // The keyring's calls can end cancelled with no answer, as when the program closes while
  // they are outstanding: the key's future still ends, with no key.
  for (const int answered : {0, 1}) {
    // In the second round nothing is stored yet, because the first round's read was dropped, so
    // the answered read reports missing and a write follows.
    secure_.holdReplies(true);
    QFuture<HistoryKeyResult> f = keys_.getOrCreateHistoryKey();
    for (int i = 0; i < answered; ++i) {
      secure_.releaseHeld();  // the read; the write is held next
    }
    // With 0 answered, the held reply is the read; with 1, it is the write. Dropping it must still
    // finish the future exactly once, with storageUnavailable and no key.
    ASSERT_EQ(secure_.heldCount(), 1);
    secure_.dropHeld();
    ASSERT_TRUE(f.isFinished()) << answered;
    ASSERT_EQ(f.resultCount(), 1) << answered;
    EXPECT_EQ(f.result().status, Status::storageUnavailable) << answered;
    EXPECT_FALSE(f.result().key) << answered;
  }
}

TEST_F(KeyStoreTest, KeyNeverAppearsInTexts) {
  const HistoryKeyResult result = getOrCreate();
  const QString stored = secure_.entry(kEntry).value();
  EXPECT_EQ(toString(result),
            "HistoryKeyResult(status: HistoryEncryptionKeyStatus.available, key: <32 bytes>)");
  // The stored base64 text must not appear in the string form either.
  EXPECT_FALSE(toString(result).contains(stored));
  EXPECT_EQ(toString(HistoryKeyResult{Status::storageUnavailable, std::nullopt}),
            "HistoryKeyResult(status: HistoryEncryptionKeyStatus.storageUnavailable, key: null)");
}

TEST(HistoryKeyStatus, StringForms) {
  EXPECT_EQ(toString(Status::available), "HistoryEncryptionKeyStatus.available");
  EXPECT_EQ(toString(Status::missing), "HistoryEncryptionKeyStatus.missing");
  EXPECT_EQ(toString(Status::invalid), "HistoryEncryptionKeyStatus.invalid");
  EXPECT_EQ(toString(Status::storageUnavailable), "HistoryEncryptionKeyStatus.storageUnavailable");
}

TEST(GenerateHistoryKey, FreshRandomKeys) {
  const HistoryKey a = HistoryEncryptionKeyStore::generateHistoryKey();
  const HistoryKey b = HistoryEncryptionKeyStore::generateHistoryKey();
  // Two draws from the system random source are expected to differ.
  EXPECT_NE(a, b);
  EXPECT_NE(a.bytes(), HistoryKey::Bytes{});
}

}  // namespace
}  // namespace vellicor::historykey
