// The persistence service on the real store, in a temporary folder.
#include "core/logging/logger.h"
#include "core/persistence/history_record_adapters.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/quillet_history_engine.h"
#include "core/persistence/testing/json_store_dependencies.h"
#include "core/preferences/json_preference_store.h"
#include "core/securestore/testing/fake_secure_store.h"
#include "store/quillet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace vellicor::persistence {
namespace {

using records::ClipboardEntry;
using records::ClipboardEntryFile;

class PersistenceStoreTest : public ::testing::Test {
 protected:
  // One "process": a fresh engine on the same folder, preferences and secure store.
  std::shared_ptr<PersistenceService> start() {
    service_.reset();
    historyEngine_.reset();
    engine_ = std::make_unique<quillet::StorageEngine>();
    historyEngine_ = std::make_unique<QuilletHistoryEngine>(*engine_);
    const PersistenceService::Dependencies d =
        testing::jsonStoreDependencies(appSupportDir_, secure_, *historyEngine_);
    service_ = PersistenceService::initPersistence(d).result();
    return service_;
  }

  ClipboardEntry add(const QString& text, QList<ClipboardEntry>& history) {
    ClipboardEntry e;
    e.id = service_->nextEntryId();
    e.text = text;
    // tick_ grows across restarts within a test, so every entry gets a timestamp one second after
    // the one before, and time order matches the order entries were added.
    e.hash = static_cast<std::int64_t>(qHash(text));
    e.appName = "Editor";
    e.timestamp = QDateTime::fromMSecsSinceEpoch(1700000000000 + 1000 * ++tick_, Qt::UTC);
    history.prepend(e);
    service_->persistHistory({.writeOrder = true, .list = history, .entries = {e}});
    return e;
  }

  QString storeDir() const { return QDir(appSupportDir_).filePath("quillet"); }

  // The history key's cipher, as the key store holds it.
  std::shared_ptr<const quillet::AesCipher> storedCipher() {
    const QByteArray raw =
        QByteArray::fromBase64(secure_.entry("history_encryption_key_v1")->toLatin1());
    return std::make_shared<const quillet::AesCipher>(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(raw.constData()), 32));
  }
  QStringList warningsOnly() const {
    QStringList only;
    // levels_ prefixes each record with "W " for a warning and "I " otherwise; this keeps only the
    // warnings, without their prefix.
    for (const QString& w : levels_) {
      if (w.startsWith("W ")) {
        only.append(w.mid(2));
      }
    }
    return only;
  }
  QStringList storeFiles(const QString& pattern) const {
    return QDir(storeDir()).entryList({pattern}, QDir::Files);
  }

  int tick_ = 0;
  QStringList levels_;

  QTemporaryDir dir_;
  // appSupportDir_ is declared after dir_, so the temporary folder exists before its path is
  // taken.
  QString appSupportDir_ = dir_.filePath("vellicor");
  securestore::FakeSecureStore secure_;
  std::unique_ptr<quillet::StorageEngine> engine_;
  std::unique_ptr<QuilletHistoryEngine> historyEngine_;
  std::shared_ptr<PersistenceService> service_;
  QStringList warnings_;
  // warnings_ gets records of every level, while levels_ keeps the level as well so warningsOnly
  // can filter.
  logging::ScopedRecordListener listener_{[this](const logging::LogRecord& r) {
    warnings_.append(r.loggerName + ": " + r.message);
    levels_.append((r.level == logging::Level::warning ? "W " : "I ") + r.loggerName + ": " +
                   r.message);
  }};

  // The objects are torn down in the same order as in start, before the temporary folder is
  // removed.
  void TearDown() override {
    service_.reset();
    historyEngine_.reset();
    engine_.reset();
  }
};

TEST_F(PersistenceStoreTest, FirstStartCreatesTheEncryptedBox) {
  start();
  EXPECT_TRUE(QFile::exists(QDir(storeDir()).filePath("history_enc.quillet")));
  QList<ClipboardEntry> history;
  const ClipboardEntry first = add("first", history);
  EXPECT_EQ(first.id, 1);
  auto box = engine_->lookupBox("history_enc");
  // The counter holds the last id used, not the next one.
  EXPECT_EQ(box->get(quillet::Key("__next_id__")).asInt(), 1);
  EXPECT_EQ(box->get(quillet::Key("__schema_version__")).asInt(), 4);
  EXPECT_EQ(box->get(quillet::Key("__order__")).asIntList(), std::vector<std::int64_t>({1}));
  EXPECT_NE(box->get(quillet::Key(1)).objectAs<StoredClipboardEntry>(), nullptr);
  EXPECT_TRUE(warnings_.isEmpty()) << warnings_.join("\n").toStdString();
}

TEST_F(PersistenceStoreTest, RestartGivesTheSameHistoryAndIds) {
  start();
  QList<ClipboardEntry> history;
  add("one", history);
  add("two", history);
  ClipboardEntry three = add("three", history);
  // Pin "three", then delete "one".
  three.isFavorite = true;
  history[0] = three;
  // The pin is written without the order, and the deletion that follows rewrites the order without
  // id 1.
  service_->persistHistory({.list = history, .entries = {three}});
  history.removeLast();
  service_->persistHistory({.writeOrder = true, .list = history, .deletedIds = {1}});
  // Files survive too.
  ClipboardEntry files;
  files.id = service_->nextEntryId();
  files.files = {ClipboardEntryFile{"/home/u/Report.PDF", false}, ClipboardEntryFile{"/d", true}};
  // A negative hash and a timestamp near the epoch have to come back unchanged after the restart.
  files.hash = -1;
  files.timestamp = QDateTime::fromMSecsSinceEpoch(5, Qt::UTC);
  history.prepend(files);
  service_->persistHistory({.writeOrder = true, .list = history, .entries = {files}});

  auto restarted = start();
  EXPECT_EQ(restarted->initialHistory(), history);
  // Ids 1 to 4 have been used, one of them deleted; the counter continues at 5 rather than reusing
  // 1.
  EXPECT_EQ(restarted->nextEntryId(), 5);
  // The key was written once at the first start and only read at the second.
  EXPECT_EQ(secure_.writeCount(), 1);  // the key was made once and read back
}

TEST_F(PersistenceStoreTest, DeletingTheLastEntryRestartsTheIds) {
  start();
  QList<ClipboardEntry> history;
  add("only", history);
  // Clearing the history resets the stored counter too, so ids start again at 1 after the restart.
  service_->persistHistory({.writeOrder = true, .list = {}, .deletedIds = {1}, .clear = true});
  auto restarted = start();
  EXPECT_TRUE(restarted->initialHistory().isEmpty());
  EXPECT_EQ(restarted->nextEntryId(), 1);
}

TEST_F(PersistenceStoreTest, MalformedPreferenceFileIsReplaced) {
  QDir().mkpath(appSupportDir_);
  const QString path = QDir(appSupportDir_).filePath("preferences.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file parses, but its one value has the wrong type for an int.
  file.write("{\"format\": 1, \"values\": {\"history_depth\": {\"int\": \"many\"}}}");
  file.close();
  auto service = start();
  EXPECT_EQ(service->preferences().getInt("version"), 1);
  // The bad key is dropped and the file rewritten, so opening it directly no longer throws.
  EXPECT_FALSE(service->preferences().containsKey("history_depth"));
  EXPECT_NO_THROW(preferences::JsonPreferenceStore::open(path));
}

// One bad value costs that key alone: encryption stays off and the plain history stays in
// view. A file that cannot be parsed at all is kept aside, never deleted.
TEST_F(PersistenceStoreTest, ADamagedPreferenceFileKeepsWhatItCanRead) {
  QDir().mkpath(appSupportDir_);
  const QString path = QDir(appSupportDir_).filePath("preferences.json");
  {
    auto prefs = preferences::JsonPreferenceStore::open(path);
    // Encryption is turned off in the file before the first start, so the history goes to the
    // plain box.
    prefs->setBool("history_encryption", false);
  }
  start();
  QList<ClipboardEntry> history;
  add("plain history", history);
  service_.reset();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray text = file.readAll();
  // A non-integer number for history_depth is inserted at the front of the values.
  text.replace(R"("values": {)", R"("values": {"history_depth": {"int": 1.5}, )");
  ASSERT_TRUE(file.resize(0));
  file.write(text);
  file.close();
  warnings_.clear();
  auto restarted = start();
  EXPECT_EQ(restarted->initialHistory(), history);
  EXPECT_TRUE(engine_->isBoxOpen("history_plain"));
  // Only the bad key is lost: encryption stays off, so the plain box and its history come back,
  // with one warning that names the key.
  ASSERT_EQ(warnings_.size(), 1) << warnings_.join("\n").toStdString();
  EXPECT_TRUE(warnings_[0].contains("\"history_depth\""));

  // Now a file cut in the middle.
  service_.reset();
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Cut to half its length, the file can no longer be parsed.
  ASSERT_TRUE(file.resize(text.size() / 2));
  file.close();
  warnings_.clear();
  restarted = start();
  const QStringList aside = QDir(appSupportDir_).entryList({"preferences.json.corrupt-*"});
  ASSERT_EQ(aside.size(), 1);
  QFile kept(QDir(appSupportDir_).filePath(aside[0]));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The set-aside copy holds exactly the cut bytes.
  EXPECT_EQ(kept.readAll(), text.left(text.size() / 2));
  EXPECT_EQ(restarted->preferences().getInt("version"), 1);  // defaults seeded
  ASSERT_FALSE(warnings_.isEmpty());
  EXPECT_TRUE(warnings_[0].contains(aside[0]));
}

// A damaged counter, a counter at the end of the key range and duplicates in the order never
// cost an entry: ids stay unique across restarts.
TEST_F(PersistenceStoreTest, DamagedCounterOrOrderNeverCostsAnEntry) {
  start();
  QList<ClipboardEntry> history;
  add("one", history);
  add("two", history);
  add("three", history);
  auto box = engine_->lookupBox("history_enc");
  // The counter is set back to 1 while ids 1 to 3 exist. The next id must still be 4, not an id
  // already in the box.
  box->put(quillet::Key("__next_id__"), quillet::Value(1));
  auto restarted = start();
  ClipboardEntry four = add("four", history);
  EXPECT_EQ(four.id, 4);
  EXPECT_EQ(start()->initialHistory(), history);

  // The end of the key range: an entry under 4294967295 and the counter there.
  box = engine_->lookupBox("history_enc");
  ClipboardEntry last = history.takeLast();  // "one", id 1
  // The top of the key range, 4294967295, replaces id 1.
  last.id = 4294967295;
  history.append(last);
  service_->persistHistory(
      {.writeOrder = true, .list = history, .deletedIds = {1}, .entries = {last}});
  box->put(quillet::Key("__next_id__"), quillet::Value(std::int64_t{4294967295}));
  restarted = start();
  // Past the top the ids wrap. Id 1 is free again because it was deleted, so it is given out; then
  // 2, 3 and 4 are taken, so the next id is 5.
  EXPECT_EQ(add("after the end", history).id, 1);
  EXPECT_EQ(add("and on", history).id, 5);
  EXPECT_EQ(start()->initialHistory(), history);

  // An order that lists ids twice shows each once, and a deletion leaves no ghost.
  box = engine_->lookupBox("history_enc");
  const auto ids = records::entryIdsOf(history);
  std::vector<std::int64_t> doubled(ids.begin(), ids.end());
  doubled.insert(doubled.end(), ids.begin(), ids.end());
  // The order lists every id twice.
  box->put(quillet::Key("__order__"), quillet::Value::intList(doubled));
  restarted = start();
  EXPECT_EQ(restarted->initialHistory(), history);
  const ClipboardEntry gone = history.takeFirst();
  // A deletion after the duplicated order must not leave the id behind for the next start.
  service_->persistHistory({.writeOrder = true, .list = history, .deletedIds = {gone.id}});
  EXPECT_EQ(start()->initialHistory(), history);
}

// One history change is one append of its frames. A crash that tears it anywhere (the file
// cut at any byte of the append) loses nothing: every entry of the old or of the new history
// loads, each content once, nothing else; a re-copy shows the old or the new order. With the
// whole order and with the small order delta alike.
TEST_F(PersistenceStoreTest, ATornChangeLeavesTheOldOrTheNewHistoryAtEveryCut) {
  const struct {
    const char* name;
    int entries;  // history before the change
    // With reCopy the entry is moved to the top under a new id and its old id is deleted.
    // Otherwise every entry is deleted and the history cleared.
    bool reCopy;  // re-copy the third entry (new id on top, old id deleted); else delete all
  } cases[] = {
      {"re-copy, whole order", 3, true},
      {"re-copy, order delta", 40, true},
      {"delete everything (counter reset)", 2, false},
  };
  const auto texts = [](const QList<ClipboardEntry>& list) {
    QStringList out;
    for (const ClipboardEntry& e : list) {
      out.append(*e.text);
    }
    return out;
  };
  for (const auto& c : cases) {
    QDir(appSupportDir_).removeRecursively();
    start();
    QList<ClipboardEntry> history;
    for (int i = 0; i < c.entries; ++i) {
      add(QString("entry %1").arg(i), history);
    }
    const QList<ClipboardEntry> before = history;
    QList<std::int64_t> deleted;
    QList<ClipboardEntry> written;
    if (c.reCopy) {
      // The third entry, index 2, gets a fresh id and a timestamp one hour later, so it sorts to
      // the top.
      ClipboardEntry moved = history.takeAt(2);
      deleted.append(moved.id);
      moved.id = service_->nextEntryId();
      moved.timestamp = moved.timestamp.addSecs(3600);
      history.prepend(moved);
      written.append(moved);
    } else {
      for (const ClipboardEntry& e : history) {
        deleted.append(e.id);
      }
      history.clear();
    }
    const QString file = QDir(storeDir()).filePath("history_enc.quillet");
    // The file size before the change. Every byte from here to the end belongs to the one append
    // made by this change.
    const qint64 start0 = QFileInfo(file).size();
    service_->persistHistory({.writeOrder = true,
                              .list = history,
                              .deletedIds = deleted,
                              .clear = history.isEmpty(),
                              .entries = written});
    // All three objects are closed, so the file is complete and no longer held when it is read
    // back.
    service_.reset();
    historyEngine_.reset();
    engine_.reset();
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    in.close();
    ASSERT_GT(whole.size(), start0) << c.name;

    // The cuts run from start0, the old file untouched, up to the whole size, the full new file.
    for (qint64 cut = start0; cut <= whole.size(); ++cut) {
      service_.reset();
      historyEngine_.reset();
      engine_.reset();
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(whole.left(cut));
      out.close();
      const QStringList loaded = texts(start()->initialHistory());
      const QSet<QString> got(loaded.begin(), loaded.end());
      const QStringList old = texts(before);
      const QStringList now = texts(history);
      const QSet<QString> oldSet(old.begin(), old.end());
      const QSet<QString> newSet(now.begin(), now.end());
      // A re-copy must load exactly the old list or the new one. A delete-all must load no content
      // twice and nothing outside the old entries, because the new set is empty.
      const bool kept = c.reCopy ? (loaded == old || loaded == now)
                                 : got.size() == loaded.size() && got.contains(newSet) &&
                                       (oldSet + newSet).contains(got);
      EXPECT_TRUE(kept) << c.name << ", cut at " << cut - start0 << " of " << whole.size() - start0
                        << " bytes: " << loaded.join(",").toStdString();
      // The uncut file must give the new history exactly.
      if (cut == whole.size()) {
        EXPECT_EQ(loaded, texts(history)) << c.name;
      }
    }
  }
}

TEST_F(PersistenceStoreTest, PlainBoxWhenEncryptionIsOff) {
  QDir().mkpath(appSupportDir_);
  {
    auto prefs = preferences::JsonPreferenceStore::open(
        QDir(appSupportDir_).filePath(preferences::JsonPreferenceStore::kFileName));
    prefs->setBool("history_encryption", false);
  }
  start();
  QList<ClipboardEntry> history;
  add("plain", history);
  EXPECT_TRUE(engine_->isBoxOpen("history_plain"));
  // With encryption off the secure store is never read.
  EXPECT_EQ(secure_.readCount(), 0);
  EXPECT_EQ(start()->initialHistory(), history);
}

TEST_F(PersistenceStoreTest, LostKeyKeepsTheOldBoxAside) {
  start();
  QList<ClipboardEntry> history;
  add("secret", history);
  const QString boxFile = QDir(storeDir()).filePath("history_enc.quillet");
  QFile original(boxFile);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytes = original.readAll();
  original.close();

  // An empty fake: the key is gone.
  secure_ = securestore::FakeSecureStore();
  warnings_.clear();
  auto restarted = start();
  EXPECT_FALSE(restarted->inMemoryMode());
  EXPECT_TRUE(restarted->initialHistory().isEmpty());
  const QStringList aside = QDir(storeDir()).entryList({"history_enc.quillet.unreadable-*"});
  ASSERT_EQ(aside.size(), 1);
  QFile kept(QDir(storeDir()).filePath(aside[0]));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The set-aside file is byte for byte the box as it was.
  EXPECT_EQ(kept.readAll(), bytes);
  ASSERT_EQ(warnings_.size(), 1);
  EXPECT_TRUE(warnings_[0].contains(aside[0]));
}

TEST_F(PersistenceStoreTest, MismatchedKeyKeepsTheOldBoxAside) {
  start();
  QList<ClipboardEntry> history;
  add("secret", history);
  // A valid 32-byte key, different from the one the box was written with.
  secure_.set("history_encryption_key_v1", QString(QByteArray(32, '\x42').toBase64()));
  warnings_.clear();
  auto restarted = start();
  EXPECT_FALSE(restarted->inMemoryMode());
  EXPECT_EQ(QDir(storeDir()).entryList({"history_enc.quillet.unreadable-*"}).size(), 1);
  ASSERT_EQ(warnings_.size(), 1) << warnings_.join("\n").toStdString();
  EXPECT_TRUE(warnings_[0].contains("written under another key"));
  // The store itself refuses to open the box with the wrong key.
  EXPECT_TRUE(restarted->initialHistory().isEmpty());
}

// Writes an entry record that lacks its hash under id 2, the way a damaged or foreign
// writer might.
class HashlessEntry final : public quillet::Object {};
// The record is written with type id 0; only writing matters here.
class HashlessEntryAdapter final : public quillet::TypeAdapter<HashlessEntry> {
 public:
  HashlessEntryAdapter() : TypeAdapter(0) {}
  // This never reads: the test only writes through this adapter.
  quillet::Value read(quillet::BinaryReader&) const override { return {}; }
  void write(quillet::BinaryWriter& writer, const HashlessEntry&) const override {
    writer.writeByte(1);
    writer.writeByte(0);
    writer.writeValue(quillet::Value(2));
  }
};

TEST_F(PersistenceStoreTest, UndecodableEntryIsSkippedAndTheRestLoads) {
  start();
  QList<ClipboardEntry> history;
  add("one", history);
  service_.reset();
  historyEngine_.reset();
  // A bare engine with only this adapter registered, so the put below writes the hashless record
  // under id 2.
  engine_ = std::make_unique<quillet::StorageEngine>();
  engine_->initEngine(storeDir().toStdString());
  engine_->registerAdapter(std::make_shared<HashlessEntryAdapter>());
  {
    // The key store holds the key; open the box with it directly.
    const QByteArray raw =
        QByteArray::fromBase64(secure_.entry("history_encryption_key_v1")->toLatin1());
    auto cipher = std::make_shared<const quillet::AesCipher>(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(raw.constData()), 32));
    auto box = engine_->openBox("history_enc", cipher);
    box->put(quillet::Key(2), quillet::Value::make<HashlessEntry>());
    // The order puts the bad entry first, so loading has to skip past it to reach entry 1.
    box->put(quillet::Key("__order__"), quillet::Value::intList({2, 1}));
    box->closeBox();
  }
  warnings_.clear();
  auto restarted = start();
  ASSERT_FALSE(restarted->inMemoryMode());
  EXPECT_EQ(restarted->initialHistory(), history);
  // Entry 2 is skipped with one warning, and entry 1 still loads.
  EXPECT_EQ(warnings_, QStringList({"PersistenceService: Skipping history entry 2 that cannot be "
                                    "read: ClipboardEntry.hash: expected a big integer"}));
}

TEST_F(PersistenceStoreTest, UnwritableFolderKeepsIdsInMemory) {
  QDir().mkpath(appSupportDir_);
  // A plain file stands where the store folder would be created.
  QFile blocker(storeDir());  // a file where the store folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  start();
  EXPECT_TRUE(service_->inMemoryMode());
  ASSERT_EQ(warnings_.size(), 1);
  EXPECT_TRUE(
      warnings_[0].startsWith("PersistenceService: Quillet history store initialization "
                              "failed, keeping in-memory history for now: "));
  QList<ClipboardEntry> history;
  // The ids come from memory, starting at 1.
  EXPECT_EQ(add("a", history).id, 1);
  EXPECT_EQ(add("b", history).id, 2);
  EXPECT_EQ(add("c", history).id, 3);

  ASSERT_TRUE(QFile::remove(storeDir()));
  // With the file gone, the reset flushes the memory entries into a new box, and a restart finds
  // them there.
  service_->resetHistoryStore(true).waitForFinished();
  ASSERT_FALSE(service_->inMemoryMode());
  EXPECT_EQ(start()->initialHistory(), history);
}

TEST_F(PersistenceStoreTest, SwitchingEncryptionKeepsOnlyWhatComesAfter) {
  start();
  QList<ClipboardEntry> history;
  add("before", history);
  // The switch empties the history, stores the setting, then resets the store.
  service_->persistHistory({.writeOrder = true, .list = {}, .deletedIds = {1}, .clear = true});
  service_->settings().saveHistoryEncryption(false);
  service_->resetHistoryStore(false).waitForFinished();
  // The reset deleted the encrypted box file.
  EXPECT_FALSE(QFile::exists(QDir(storeDir()).filePath("history_enc.quillet")));
  EXPECT_TRUE(engine_->isBoxOpen("history_plain"));
  history.clear();
  const ClipboardEntry current = add("current clipboard", history);
  // The ids restart at 1 in the new box.
  EXPECT_EQ(current.id, 1);
  // Compacting the new box must not lose the entry written after the switch.
  service_->compactHistoryBox();
  EXPECT_EQ(start()->initialHistory(), history);
}

TEST_F(PersistenceStoreTest, AnOrderThatMissesEntriesIsRebuiltFromTheBox) {
  start();
  QList<ClipboardEntry> history;
  for (const char* text : {"one", "two", "three", "four", "five"}) {
    add(text, history);
  }
  const auto ids = records::entryIdsOf(history);  // 5, 4, 3, 2, 1
  struct Damage {
    const char* what;
    std::function<void(quillet::Box&)> apply;
    const char* counts;
  };
  const std::vector<Damage> damages = {
      {"order lost", [](quillet::Box& b) { b.deleteAll({quillet::Key("__order__")}); },
       "names 0 of the 5 entries it holds (the order is missing or damaged); 5 entries"},
      {"order holds a text", [](quillet::Box& b) { b.put(quillet::Key("__order__"), "5,4"); },
       "names 0 of the 5 entries it holds (the order is missing or damaged); 5 entries"},
      {"order names fewer",
       [](quillet::Box& b) {
         // The order keeps only 4 and 2. The other three entries are still in the box and must
         // come back in their place.
         b.put(quillet::Key("__order__"), quillet::Value::intList({4, 2}));
       },
       "names 2 of the 5 entries it holds (entries not listed); 3 entries"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // The damage is applied to the box the previous start left open, and the next start loads it.
    damage.apply(*engine_->lookupBox("history_enc"));
    levels_.clear();
    EXPECT_EQ(start()->initialHistory(), history);
    ASSERT_EQ(warningsOnly().size(), 1) << levels_.join("\n").toStdString();
    EXPECT_TRUE(warningsOnly()[0].contains(damage.counts)) << warningsOnly()[0].toStdString();
    // Written back: the next start finds nothing to mend, and the next copy keeps them all.
    levels_.clear();
    // The mended order was written back, so a second start raises no warning and shows the same
    // list.
    EXPECT_EQ(start()->initialHistory(), history);
    EXPECT_TRUE(warningsOnly().isEmpty()) << levels_.join("\n").toStdString();
  }
  EXPECT_EQ(records::entryIdsOf(history), ids);

  // A re-copy torn before its old id was deleted: the old id is a duplicate, not an entry.
  ClipboardEntry moved = history[3].copyWith({.id = 6});
  moved.timestamp = QDateTime::fromMSecsSinceEpoch(1700000000000 + 1000 * ++tick_, Qt::UTC);
  history.removeAt(3);
  history.prepend(moved);
  auto box = engine_->lookupBox("history_enc");
  box->put(quillet::Key(6), quillet::Value::make<StoredClipboardEntry>(moved));
  box->put(quillet::Key("__order__"), quillet::Value::intList({6, 5, 4, 3, 1}));
  levels_.clear();
  EXPECT_EQ(start()->initialHistory(), history);
  // The unlisted id 2 duplicates id 6 and is deleted from the box, not shown as a sixth entry.
  EXPECT_FALSE(engine_->lookupBox("history_enc")->containsKey(quillet::Key(2)));
  EXPECT_EQ(warningsOnly().size(), 1);
}

TEST_F(PersistenceStoreTest, ABoxLockedElsewhereIsShownReadOnlyAndWrittenOnceFree) {
  start();
  QList<ClipboardEntry> history;
  add("one", history);
  add("two", history);
  // The cipher is taken before the engines are closed, so the holder below can open the box with
  // the same key.
  const auto cipher = storedCipher();
  service_.reset();
  historyEngine_.reset();
  engine_.reset();
  // Another process holds the box.
  auto holder = std::make_unique<quillet::StorageEngine>();
  holder->initEngine(storeDir().toStdString());
  registerHistoryAdapters(*holder);
  // The holder keeps the box open, so the next start cannot open it for writing.
  holder->openBox("history_enc", cipher);

  levels_.clear();
  start();
  QStringList told;
  service_->setProblemReporter([&](const QString& message) { told.append(message); });
  // In read-only mode the history is shown, and changes are kept until the box can be written.
  EXPECT_TRUE(service_->boxReadOnly());
  EXPECT_EQ(service_->initialHistory(), history);
  add("three", history);
  add("four", history);
  // Ids 3 and 4 are given out even though nothing can be written yet.
  EXPECT_EQ(records::entryIdsOf(history), QList<std::int64_t>({4, 3, 2, 1}));
  ASSERT_EQ(warningsOnly().size(), 1) << levels_.join("\n").toStdString();
  EXPECT_TRUE(warningsOnly()[0].contains("cannot be opened for writing"));
  EXPECT_EQ(told.size(), 1);

  holder.reset();  // the other process is gone
  // With the holder gone, the retry writes the kept changes and returns true.
  EXPECT_TRUE(service_->retryUnsavedWrites());
  EXPECT_FALSE(service_->boxReadOnly());
  EXPECT_EQ(start()->initialHistory(), history);
  // The counter was written with the kept changes, so the next id is 5.
  EXPECT_EQ(add("five", history).id, 5);
}

TEST_F(PersistenceStoreTest, AKeyringOutageIsMergedBackAndLeavesNoPlainBox) {
  start();
  QList<ClipboardEntry> history;
  add("before one", history);
  add("before two", history);
  for (int outage = 0; outage < 2; ++outage) {
    SCOPED_TRACE(outage);
    // Key reads fail, so this start falls back to the plain box.
    secure_.failReads("no keyring");
    auto away = start();
    EXPECT_TRUE(engine_->isBoxOpen("history_plain"));
    QList<ClipboardEntry> plain = away->initialHistory();
    // The entries added during the outage continue in the plain box.
    add("during " + QString::number(outage), plain);
    add("during again " + QString::number(outage), plain);
    for (const ClipboardEntry& e : plain) {
      history.prepend(e);
    }
    // The expected merged history: every entry, newest timestamp first.
    std::sort(history.begin(), history.end(), [](const ClipboardEntry& a, const ClipboardEntry& b) {
      return a.timestamp > b.timestamp;
    });

    // nullopt ends the failure, so the key can be read again.
    secure_.failReads(std::nullopt);
    auto back = start();
    EXPECT_TRUE(engine_->isBoxOpen("history_enc"));
    EXPECT_FALSE(engine_->isBoxOpen("history_plain"));
    // After the merge no file of the plain box is left in the store folder.
    EXPECT_TRUE(storeFiles("history_plain*").isEmpty()) << storeFiles("*").join(", ").toStdString();
    const QList<ClipboardEntry> shown = back->initialHistory();
    ASSERT_EQ(shown.size(), history.size());
    QSet<std::int64_t> ids;
    for (qsizetype i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].text, history[i].text) << i;
      ids.insert(shown[i].id);
    }
    // Ids may change in the merge, so the texts are compared by position and the ids only checked
    // for being unique.
    EXPECT_EQ(ids.size(), shown.size()) << "ids are unique";
    history = shown;
    EXPECT_EQ(start()->initialHistory(), history);
    QList<ClipboardEntry> next = history;
    // A new id must not collide with any id of the merged history.
    EXPECT_FALSE(ids.contains(add("after", next).id));
    history = next;
  }
}

TEST_F(PersistenceStoreTest, ALostEncryptionChoiceFollowsTheBoxOnDisk) {
  QDir().mkpath(appSupportDir_);
  const QString prefsPath =
      QDir(appSupportDir_).filePath(preferences::JsonPreferenceStore::kFileName);
  // Encryption is turned off, then the preference file is overwritten with bytes that cannot be
  // parsed, so the choice is lost.
  preferences::JsonPreferenceStore::open(prefsPath)->setBool("history_encryption", false);
  start();
  QList<ClipboardEntry> history;
  add("kept plain", history);
  {
    QFile prefs(prefsPath);
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write("\x01garbage{");
  }
  levels_.clear();
  auto restarted = start();
  EXPECT_TRUE(engine_->isBoxOpen("history_plain"));
  EXPECT_EQ(restarted->initialHistory(), history);
  // The choice is recovered from the plain box found on disk: no key is read and no encrypted box
  // is created.
  EXPECT_EQ(restarted->preferences().getBool("history_encryption"), false);
  EXPECT_EQ(secure_.readCount(), 0);
  EXPECT_TRUE(levels_.join("\n").contains("so encryption stays off"))
      << levels_.join("\n").toStdString();
  EXPECT_FALSE(QFile::exists(QDir(storeDir()).filePath("history_enc.quillet")));
}

TEST_F(PersistenceStoreTest, PuttingTheOldKeyBackReopensItsBox) {
  start();
  QList<ClipboardEntry> oldHistory;
  add("under the old key", oldHistory);
  // The old key is kept, so it can be put back later.
  const QString oldKey = *secure_.entry("history_encryption_key_v1");
  const QString otherKey = QString(QByteArray(32, '\x42').toBase64());

  secure_.set("history_encryption_key_v1", otherKey);
  // Under the other key the old box cannot be read; it is set aside and an empty box is opened.
  QList<ClipboardEntry> otherHistory = start()->initialHistory();
  EXPECT_TRUE(otherHistory.isEmpty());
  add("under the other key", otherHistory);

  // Swapping the keys back and forth over two rounds shows each key's own history. The set-aside
  // box is found again under the old key.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    secure_.set("history_encryption_key_v1", oldKey);
    EXPECT_EQ(start()->initialHistory(), oldHistory);
    secure_.set("history_encryption_key_v1", otherKey);
    EXPECT_EQ(start()->initialHistory(), otherHistory);
  }
  // The swaps leave one set-aside file in all, not one per swap.
  EXPECT_EQ(storeFiles("history_enc.quillet.unreadable-*").size(), 1);
}

}  // namespace
}  // namespace vellicor::persistence
