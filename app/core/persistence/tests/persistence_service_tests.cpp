/*
 * Tests PersistenceService against fakes: a history engine that records box opens, writes and
 * compactions as text lines, a secure store whose reads can fail or be held, and an in-memory
 * preference store. The fixture's deps() wires these into the Dependencies and records every
 * preference path opened, every language chosen and every log record. With these fakes
 * initPersistence finishes before it returns, so start() reads its result at once. The tests cover
 * first start, the plain box, preference recovery, key fallback, in-memory mode when the store or
 * folder fails, box-switching resets, lost or mismatched keys, compaction failure, and refused
 * writes with retry backoff.
 */
#include "core/logging/logger.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/testing/fake_history_engine.h"
#include "core/preferences/testing/memory_preference_store.h"
#include "core/securestore/testing/fake_secure_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vellicor::persistence {
namespace {

using preferences::MemoryPreferenceStore;
using preferences::PreferenceError;
using records::ClipboardEntry;
using testing::FakeHistoryEngine;
using testing::RecordingBox;

// Every entry gets the same fixed timestamp, one second after the epoch, so entries compare equal
// by value in every run.
ClipboardEntry entry(std::int64_t id, const QString& text) {
  ClipboardEntry e;
  e.id = id;
  e.text = text;
  e.timestamp = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
  return e;
}

class PersistenceServiceTest : public ::testing::Test {
 protected:
  PersistenceService::Dependencies deps() {
    PersistenceService::Dependencies d;
    d.appSupportDir = dir_.path();
    d.preferenceFileName = "preferences.json";
    // Each call records its path. While failPreferenceOpens_ is positive the call decrements it
    // and throws, so a count of 1 fails the first open and lets the second succeed. A successful
    // open copies storedPreferences_ into a fresh memory store.
    d.openPreferences =
        [this](const QString& path) -> std::unique_ptr<preferences::PreferenceStore> {
      openedPaths_.append(path);
      if (failPreferenceOpens_ > 0) {
        --failPreferenceOpens_;
        throw PreferenceError("malformed");
      }
      return std::make_unique<MemoryPreferenceStore>(storedPreferences_);
    };
    d.chooseLanguage = [this](const std::optional<QString>& tag) {
      // An empty optional, meaning no stored language, is recorded as "<system>".
      languageChoices_.append(tag.value_or("<system>"));
    };
    d.currentLocale = [] { return i18n::AppLocale::en; };
    d.secureStore = &secure_;
    d.engine = &engine_;
    return d;
  }

  std::shared_ptr<PersistenceService> start() {
    QFuture<std::shared_ptr<PersistenceService>> f = PersistenceService::initPersistence(deps());
    // This is EXPECT, not ASSERT: if the future were still running, result() below would block
    // until it finished.
    EXPECT_TRUE(f.isFinished());
    return f.result();
  }

  QStringList warnings() const { return warnings_; }

  QTemporaryDir dir_;
  std::map<QString, preferences::PreferenceValue> storedPreferences_;
  int failPreferenceOpens_ = 0;
  QStringList openedPaths_;
  QStringList languageChoices_;
  securestore::FakeSecureStore secure_;
  FakeHistoryEngine engine_;
  QStringList warnings_;
  // listener_ is declared last, so it is destroyed first and never appends to warnings_ after
  // warnings_ is gone.
  logging::ScopedRecordListener listener_{
      [this](const logging::LogRecord& r) { warnings_.append(r.loggerName + ": " + r.message); }};
};

TEST_F(PersistenceServiceTest, FirstStartWithEncryption) {
  auto service = start();
  EXPECT_EQ(engine_.home, QDir(dir_.path()).filePath("quillet"));
  EXPECT_TRUE(QDir(engine_.home).exists());
  // The fake logs a box opened with a cipher as its name followed by "encrypted".
  EXPECT_EQ(engine_.opened, QStringList({"history_enc encrypted"}));
  EXPECT_EQ(engine_.adapterRegistrations, 1);
  EXPECT_TRUE(service->storeReady());
  EXPECT_FALSE(service->inMemoryMode());
  EXPECT_EQ(service->imagesDir(), QDir(dir_.path()).filePath("images"));
  // Only the images path is computed at start; the folder itself is not created.
  EXPECT_FALSE(QDir(service->imagesDir()).exists());
  EXPECT_EQ(languageChoices_, QStringList({"<system>"}));
  EXPECT_EQ(service->preferences().keys(),
            QStringList({"history_encryption", "paste_previous_hotkey", "paste_sequential_hotkey",
                         "show_hotkey_main", "version"}));
  // The first start made a history key and stored it under the v1 entry name.
  EXPECT_TRUE(secure_.entry("history_encryption_key_v1").has_value());
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join("\n").toStdString();

  // The first entry gets id 1; the box then holds the counter, the schema, the order and it.
  const std::int64_t id = service->nextEntryId();
  EXPECT_EQ(id, 1);
  const ClipboardEntry first = entry(id, "first");
  service->persistHistory({.writeOrder = true, .list = {first}, .entries = {first}});
  // The counter goes in its own put before the entry. The entry, schema version 4 and the order
  // then go in one write batch.
  EXPECT_EQ(engine_.log,
            QStringList({"put __next_id__ 1",
                         "write: put 1, put __schema_version__ 4, put __order__ [1]"}));
  EXPECT_EQ(service->initialHistory(), QList<ClipboardEntry>({first}));
}

TEST_F(PersistenceServiceTest, StoredLanguageAndPlainBox) {
  // Stored preferences with the language "de" and encryption off.
  storedPreferences_ = {{"locale", QString("de")}, {"history_encryption", false}};
  auto service = start();
  EXPECT_EQ(languageChoices_, QStringList({"de"}));
  EXPECT_EQ(engine_.opened, QStringList({"history_plain"}));
  // With encryption off the key is never looked up.
  EXPECT_EQ(secure_.readCount(), 0);
  EXPECT_EQ(service->preferences().getBool("history_encryption"), false);
}

TEST_F(PersistenceServiceTest, UnreadablePreferenceFileIsDeletedAndOpenedOnceMore) {
  const QString path = QDir(dir_.path()).filePath("preferences.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("garbage");
  file.close();
  failPreferenceOpens_ = 1;
  auto service = start();
  // The first open throws, the malformed file is deleted, and the second open on the same path
  // succeeds.
  EXPECT_EQ(openedPaths_, QStringList({path, path}));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(service->inMemoryMode());

  // With two failures the retry throws too. The error reaches the caller through the future, and
  // waitForFinished rethrows it.
  failPreferenceOpens_ = 2;
  QFuture<std::shared_ptr<PersistenceService>> failed = PersistenceService::initPersistence(deps());
  EXPECT_THROW(failed.waitForFinished(), PreferenceError);
}

TEST_F(PersistenceServiceTest, SecureStoreUnavailableFallsBackToThePlainBox) {
  secure_.failReads(QString("no keyring"));
  auto service = start();
  EXPECT_EQ(engine_.opened, QStringList({"history_plain"}));
  // A failed key read must not make a new key, because a new key would stand in place of one the
  // keyring may still hold.
  EXPECT_EQ(secure_.writeCount(), 0);
  EXPECT_EQ(warnings(),
            QStringList({"HistoryEncryptionKeyStore: Secure storage unavailable: no keyring",
                         "PersistenceService: History encryption requested but key unavailable "
                         "(HistoryEncryptionKeyStatus.storageUnavailable); falling back to "
                         "unencrypted history box."}));
  // Falling back leaves the encryption choice stored as true.
  EXPECT_EQ(service->preferences().getBool("history_encryption"), true);
}

TEST_F(PersistenceServiceTest, StoreFailureKeepsTheHistoryInMemory) {
  engine_.failInit = true;
  auto service = start();
  EXPECT_TRUE(service->inMemoryMode());
  EXPECT_FALSE(service->storeReady());
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_EQ(warnings()[0],
            "PersistenceService: Quillet history store initialization failed, "
            "keeping in-memory history for now: QuilletError: injected init "
            "failure");
  // With no store, ids come from a counter held in memory, starting at 1.
  EXPECT_EQ(service->nextEntryId(), 1);
  EXPECT_EQ(service->nextEntryId(), 2);
  EXPECT_EQ(service->nextEntryId(), 3);
  const QList<ClipboardEntry> list = {entry(3, "c"), entry(2, "b")};
  // Deleting id 1, which was never stored, is harmless. The memory history becomes exactly the
  // list given.
  service->persistHistory(
      {.writeOrder = true, .list = list, .deletedIds = {1}, .entries = {list[0]}});
  EXPECT_EQ(service->memoryEntries(), list);
  EXPECT_EQ(service->initialHistory(), list);
  // clear resets the memory counter to 0, so the next id is 1 again.
  service->persistHistory({.writeOrder = true, .list = {}, .deletedIds = {3, 2}, .clear = true});
  EXPECT_EQ(service->memoryLastId(), 0);
  EXPECT_EQ(service->nextEntryId(), 1);
  // No call reached the engine while it was in memory mode.
  EXPECT_TRUE(engine_.log.isEmpty());
}

TEST_F(PersistenceServiceTest, UnwritableFolderThenASuccessfulReset) {
  // A file stands where the application-support folder should be.
  const QString blocked = QDir(dir_.path()).filePath("support");
  QFile blocker(blocked);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  PersistenceService::Dependencies d = deps();
  d.appSupportDir = blocked;
  // Creating the folder fails before the engine is touched, so inits stays 0.
  auto service = PersistenceService::initPersistence(d).result();
  ASSERT_TRUE(service->inMemoryMode());
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_TRUE(
      warnings()[0].startsWith("PersistenceService: Quillet history store initialization "
                               "failed, keeping in-memory history for now: Cannot create "
                               "the folder "));
  EXPECT_EQ(engine_.inits, 0);
  QList<ClipboardEntry> list;
  for (int i = 1; i <= 3; ++i) {
    const ClipboardEntry e = entry(service->nextEntryId(), QString::number(i));
    EXPECT_EQ(e.id, i);
    list.prepend(e);
    // Each change carries the whole list, newest first, and the memory history takes it.
    service->persistHistory({.writeOrder = true, .list = list, .entries = {e}});
  }

  ASSERT_TRUE(QFile::remove(blocked));
  // With the blocking file gone, the reset opens a box and flushes the three memory entries into
  // it. The ids continue from 3, so the next one is 4.
  service->resetHistoryStore(true).waitForFinished();
  ASSERT_FALSE(service->inMemoryMode());
  EXPECT_EQ(service->initialHistory(), list);
  EXPECT_EQ(service->nextEntryId(), 4);
}

TEST_F(PersistenceServiceTest, BoxOpenFailureIsInMemoryWithTheStoreStarted) {
  engine_.failOpen = {"history_enc"};
  auto service = start();
  EXPECT_TRUE(service->inMemoryMode());
  // The engine started but the box open failed: storeReady is true while history stays in memory.
  EXPECT_TRUE(service->storeReady());
  EXPECT_EQ(warnings().size(), 1);
}

TEST_F(PersistenceServiceTest, SuccessfulResetFlushesTheMemoryHistory) {
  engine_.failInit = true;
  auto service = start();
  // The memory history is seeded directly with ids 7 and 4, newest first.
  service->setMemoryEntries({entry(7, "seven"), entry(4, "four")});
  engine_.failInit = false;
  service->resetHistoryStore(false).waitForFinished();
  ASSERT_FALSE(service->inMemoryMode());
  // Two inits: the failed one at start and the one made by the reset.
  EXPECT_EQ(engine_.inits, 2);
  EXPECT_EQ(engine_.opened, QStringList({"history_plain"}));
  const auto& box = engine_.box("history_plain")->contents();
  EXPECT_EQ(box.at(quillet::Key("__order__")).asIntList(), std::vector<std::int64_t>({7, 4}));
  // The counter is set to the highest flushed id, 7, so the next id is 8. The memory copy is
  // emptied after the flush.
  EXPECT_EQ(box.at(quillet::Key("__next_id__")).asInt(), 7);
  EXPECT_NE(box.at(quillet::Key(7)).objectAs<StoredClipboardEntry>(), nullptr);
  EXPECT_NE(box.at(quillet::Key(4)).objectAs<StoredClipboardEntry>(), nullptr);
  EXPECT_TRUE(service->memoryEntries().isEmpty());
  EXPECT_EQ(service->memoryLastId(), 0);
  EXPECT_EQ(service->nextEntryId(), 8);
}

TEST_F(PersistenceServiceTest, ResetDeletesBothBoxesAndOpensTheOneAskedFor) {
  auto service = start();
  const ClipboardEntry e = entry(service->nextEntryId(), "old");
  service->persistHistory({.writeOrder = true, .list = {e}, .entries = {e}});
  const QString encFile = engine_.boxFilePath("history_enc");
  ASSERT_TRUE(QFile::exists(encFile));

  service->resetHistoryStore(false).waitForFinished();
  // A reset deletes the files of both boxes, so the encrypted file is gone even though the plain
  // box is the one opened.
  EXPECT_FALSE(QFile::exists(encFile));
  EXPECT_EQ(engine_.opened.last(), "history_plain");
  EXPECT_TRUE(service->initialHistory().isEmpty());

  service->resetHistoryStore(true).waitForFinished();
  EXPECT_EQ(engine_.opened.last(), "history_enc encrypted");
  EXPECT_FALSE(QFile::exists(engine_.boxFilePath("history_plain")));
  // A reset to an empty box restarts ids at 1. The old counter is not carried over.
  EXPECT_EQ(service->nextEntryId(), 1);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join("\n").toStdString();
}

TEST_F(PersistenceServiceTest, WritesDuringTheSwitchGoToMemoryAndIntoTheNewBox) {
  auto service = start();
  // Key reads stay pending until released, so the reset cannot finish. Until then the old box is
  // closed and the service runs in memory.
  secure_.holdReplies(true);
  QFuture<void> reset = service->resetHistoryStore(true);
  EXPECT_FALSE(reset.isFinished());
  EXPECT_TRUE(service->inMemoryMode());  // the old box is closed, the key is outstanding
  EXPECT_FALSE(engine_.isBoxOpen("history_enc"));

  const ClipboardEntry captured = entry(service->nextEntryId(), "copied during the switch");
  EXPECT_EQ(captured.id, 1);
  // This write lands in memory while the key is outstanding, and the reset carries it into the new
  // box.
  service->persistHistory({.writeOrder = true, .list = {captured}, .entries = {captured}});

  // Releasing the held reply finishes the reset right away, so the following ASSERT can check
  // isFinished without waiting.
  secure_.releaseHeld();
  ASSERT_TRUE(reset.isFinished());
  ASSERT_FALSE(service->inMemoryMode());
  EXPECT_EQ(service->initialHistory(), QList<ClipboardEntry>({captured}));
  EXPECT_EQ(service->nextEntryId(), 2);
}

TEST_F(PersistenceServiceTest, FailedResetIsInMemory) {
  auto service = start();
  // Only the plain box fails to open. Start has already opened history_enc, so it is the reset's
  // open that fails.
  engine_.failOpen = {"history_plain"};
  service->resetHistoryStore(false).waitForFinished();
  EXPECT_TRUE(service->inMemoryMode());
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_TRUE(warnings()[0].startsWith(
      "PersistenceService: Failed to reset Quillet history store: QuilletError: injected open"));
}

TEST_F(PersistenceServiceTest, ResetWithoutKeyUsesThePlainBox) {
  auto service = start();
  secure_.failReads(QString("locked"));
  service->resetHistoryStore(true).waitForFinished();
  EXPECT_EQ(engine_.opened.last(), "history_plain");
  // The wording during a reset differs from the one at start: "using" rather than "falling back
  // to".
  EXPECT_EQ(warnings().last(),
            "PersistenceService: History encryption requested but key unavailable "
            "(HistoryEncryptionKeyStatus.storageUnavailable); using unencrypted history box.");
}

TEST_F(PersistenceServiceTest, LostKeyNeverOpensOverTheOldHistory) {
  {
    auto service = start();
    const ClipboardEntry e = entry(service->nextEntryId(), "secret history");
    service->persistHistory({.writeOrder = true, .list = {e}, .entries = {e}});
  }
  engine_.closeBox("history_enc");
  const QString boxFile = engine_.boxFilePath("history_enc");
  // Assigning a fresh fake empties the secure store, so the next start finds no key.
  secure_ = securestore::FakeSecureStore();  // the keyring lost the key
  warnings_.clear();

  auto service = start();
  ASSERT_FALSE(service->inMemoryMode());
  // The unreadable box's files are kept beside it under a name with an "unreadable-" suffix, and
  // exactly one such set exists.
  const QStringList aside = QDir(engine_.home).entryList({"history_enc.box.unreadable-*"});
  ASSERT_EQ(aside.size(), 1);
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_TRUE(warnings()[0].startsWith(
      "PersistenceService: The history box \"history_enc\" cannot be read with the current "
      "key (a new history key was made); its files were kept as "));
  EXPECT_TRUE(warnings()[0].endsWith(QDir(engine_.home).filePath(aside[0])));
  // The original path now holds a new, empty box under the new key.
  EXPECT_TRUE(QFile::exists(boxFile));  // a new, empty box
}

TEST_F(PersistenceServiceTest, MismatchedKeyIsSetAsideToo) {
  { auto service = start(); }
  engine_.closeBox("history_enc");
  // Another valid key in the store than the one that wrote the box.
  secure_.set("history_encryption_key_v1", QString(QByteArray(32, 'k').toBase64()));
  warnings_.clear();
  auto service = start();
  ASSERT_FALSE(service->inMemoryMode());
  // mid(1) skips the first start's open. The second start opens the box twice: once with the wrong
  // key, and once more after the old files are set aside.
  EXPECT_EQ(engine_.opened.mid(1), QStringList({"history_enc encrypted", "history_enc encrypted"}));
  EXPECT_EQ(QDir(engine_.home).entryList({"history_enc.box.unreadable-*"}).size(), 1);
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_TRUE(warnings()[0].contains("(it was written under another key)"));
}

TEST_F(PersistenceServiceTest, CompactionFailureIsLogged) {
  auto service = start();
  service->compactHistoryBox();
  EXPECT_EQ(engine_.log, QStringList({"compact"}));
  // failFrom(0) makes every operation on this box fail from the first one on.
  engine_.box("history_enc")->failFrom(0);
  service->compactHistoryBox();
  ASSERT_EQ(warnings().size(), 1);
  EXPECT_TRUE(warnings()[0].startsWith(
      "PersistenceService: Failed to compact Quillet history box: QuilletError: injected"));
  // A failed compaction is only logged; the service stays on disk.
  EXPECT_FALSE(service->inMemoryMode());
}

TEST_F(PersistenceServiceTest, RefusedWritesAreKeptWarnedOnceAndWrittenWhenTheBoxTakesThem) {
  auto service = start();
  QStringList told;
  // The reporter receives messages meant for the user, as opposed to log records.
  service->setProblemReporter([&](const QString& message) { told.append(message); });
  RecordingBox* box = engine_.box("history_enc");
  // failFrom(1) lets one operation through, so the counter put succeeds and the entry write that
  // follows it fails.
  box->failFrom(1, "No space left on device");  // the first id is stored, its entry is not
  warnings_.clear();

  QList<ClipboardEntry> list;
  const auto add = [&](const QString& text) {
    const ClipboardEntry e = entry(service->nextEntryId(), text);
    list.prepend(e);
    service->persistHistory({.writeOrder = true, .list = list, .entries = {e}});
    return e;
  };
  for (const char* text : {"a", "b", "c"}) {
    EXPECT_NO_THROW(add(text));
  }
  // Ids keep counting even though nothing reaches the box.
  EXPECT_EQ(records::entryIdsOf(list), QList<std::int64_t>({3, 2, 1}));
  // A pin and a deletion while the disk is full.
  list[0] = list[0].copyWith({.isFavorite = true});
  // There is no writeOrder here: pinning changes only the entry, not the order.
  service->persistHistory({.list = list, .entries = {list[0]}});
  const ClipboardEntry gone = list.takeLast();
  service->persistHistory({.writeOrder = true, .list = list, .deletedIds = {gone.id}});
  // The refused changes are kept in unsavedHistory, and initialHistory reflects them.
  ASSERT_TRUE(service->unsavedHistory().has_value());
  EXPECT_EQ(service->initialHistory(), list);
  // The whole outage gives one warning and one report, not one per refused write.
  EXPECT_EQ(warnings().size(), 1) << warnings().join("\n").toStdString();
  EXPECT_TRUE(warnings()[0].contains("No space left on device"));
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains("No space left on device"));
  // Each failed attempt (a change or the timer) waits longer, up to five minutes.
  const int delay = service->retryDelayMs();
  EXPECT_GT(delay, 5000);
  // A retry returns false while the box still refuses. Each failed attempt doubles the delay up to
  // 300000 ms; for example, 8000 becomes 16000, and 200000 becomes 300000.
  EXPECT_FALSE(service->retryUnsavedWrites());
  EXPECT_EQ(service->retryDelayMs(), std::min(2 * delay, 300000));
  for (int i = 0; i < 10; ++i) {
    service->retryUnsavedWrites();
  }
  EXPECT_EQ(service->retryDelayMs(), 300000);
  EXPECT_EQ(warnings().size(), 1);

  // Space again: the next change writes everything that was kept.
  box->heal();
  engine_.log.clear();
  add("d");
  EXPECT_FALSE(service->unsavedHistory().has_value());
  // The kept changes go in one batch: entries 2, 3 and 4 (the pin on 3 included), the schema,
  // order [4,3,2] and the delete of 1 made during the outage. The counter for 4 follows in its own
  // put.
  EXPECT_EQ(engine_.log,
            QStringList({"write: put 2, put 3, put 4, put __schema_version__ 4, put __order__ "
                         "[4,3,2], delete 1",
                         "put __next_id__ 4"}));
  EXPECT_TRUE(
      box->contents().at(quillet::Key(3)).objectAs<StoredClipboardEntry>()->entry().isFavorite);
  // Recovery is logged as a warning that says the history was saved again.
  EXPECT_TRUE(warnings().last().contains("saved again")) << warnings().join("\n").toStdString();

  // A later outage is a new one: warned and told again.
  box->failFrom(0, "No space left on device");
  add("e");
  EXPECT_EQ(told.size(), 2);
}

TEST_F(PersistenceServiceTest, AProblemFoundBeforeTheViewsIsToldWhenTheyCome) {
  engine_.failOpen = {"history_enc"};
  auto service = start();
  ASSERT_TRUE(service->inMemoryMode());
  QStringList told;
  service->setProblemReporter([&](const QString& message) { told.append(message); });
  // A problem found before any reporter was set is delivered as soon as one is set.
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains("injected open failure")) << told[0].toStdString();
}

// The image files follow the box: the history key while "history_enc" is open, none for the
// plain box (encryption off, or the keyring away), at start and after each reset.
TEST_F(PersistenceServiceTest, TheImageFilesAreToldTheKeyOfTheOpenBox) {
  QStringList told;
  auto d = deps();
  d.imageKeyChanged = [&](const QString& imagesDir,
                          const std::optional<historykey::HistoryKey>& key) {
    EXPECT_EQ(imagesDir, QDir(dir_.path()).filePath("images"));
    // The callback gets the images folder and either the history key or none; told records which
    // one it got.
    told.append(key ? "key" : "none");
  };
  QFuture<std::shared_ptr<PersistenceService>> f = PersistenceService::initPersistence(d);
  ASSERT_TRUE(f.isFinished());
  auto service = f.result();
  EXPECT_EQ(told, QStringList({"key"}));
  service->resetHistoryStore(false).waitForFinished();
  EXPECT_EQ(told, QStringList({"key", "none"}));
  service->resetHistoryStore(true).waitForFinished();
  EXPECT_EQ(told, QStringList({"key", "none", "key"}));

  // With key reads failing, a reset that asks for encryption opens the plain box, so the images
  // are told there is no key.
  secure_.failReads(QString("locked"));
  service->resetHistoryStore(true).waitForFinished();
  EXPECT_EQ(told, QStringList({"key", "none", "key", "none"}));
}

}  // namespace
}  // namespace vellicor::persistence
