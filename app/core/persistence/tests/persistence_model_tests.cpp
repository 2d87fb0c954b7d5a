// The history on the real store through restarts: random captures (new and re-copied
// content), pins, deletions and clears go through the history notifier into the persistence
// service; between restarts the preference file or the box's counter and order are damaged.
// After every restart the history equals the one before it, ids stay unique, and nothing that
// was stored is lost. PERSISTENCE_MODEL_SEEDS=n runs more seeds.
#include "core/history/history_notifier.h"
#include "core/logging/logger.h"
#include "core/persistence/history_record_adapters.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/quillet_history_engine.h"
#include "core/persistence/testing/json_store_dependencies.h"
#include "core/preferences/json_preference_store.h"
#include "core/securestore/testing/fake_secure_store.h"
#include "store/quillet.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <random>

namespace vellicor::persistence {
namespace {

using history::HistoryList;
using history::HistoryNotifier;
using records::ClipboardEntry;

// One QCoreApplication is made on first use for the whole process. argc and argv are static
// because the application keeps references to them.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "persistence_model_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Pumps the event loop until the future finishes or 100 rounds pass, then runs one more round;
// dispatch checks isFinished afterwards.
template <typename T>
void waitFor(const QFuture<T>& future) {
  for (int i = 0; i < 100 && !future.isFinished(); ++i) {
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
}

class PersistenceModelTest : public ::testing::Test {
 protected:
  PersistenceModelTest() { app(); }
  ~PersistenceModelTest() override { stop(); }

  // A restart tears down the old notifier, service and engines, then builds new ones on the same
  // folder. The notifier starts from the service's loaded history and file-system callbacks that
  // return false and do nothing.
  void start() {
    stop();
    engine_ = std::make_unique<quillet::StorageEngine>();
    historyEngine_ = std::make_unique<QuilletHistoryEngine>(*engine_);
    const PersistenceService::Dependencies d =
        testing::jsonStoreDependencies(appSupportDir(), secure_, *historyEngine_);
    auto future = PersistenceService::initPersistence(d);
    waitFor(future);
    service_ = future.result();
    notifier_ = std::make_unique<HistoryNotifier>(
        *service_, service_->initialHistory(),
        HistoryNotifier::FileSystem{[](const QString&) { return false; }, [](const QString&) {}});
  }

  // Teardown runs in reverse dependency order: the notifier before the service, the service before
  // the history engine, and that engine before the storage engine.
  void stop() {
    notifier_.reset();
    service_.reset();
    historyEngine_.reset();
    engine_.reset();
  }

  QString appSupportDir() const { return dir_.filePath("vellicor"); }
  QString preferencePath() const { return QDir(appSupportDir()).filePath("preferences.json"); }
  const HistoryList& history() const { return notifier_->value(); }

  // After each action the service must still be writing to disk, not running in memory.
  void dispatch(history::HistoryAction action) {
    auto done = notifier_->dispatch(std::move(action));
    waitFor(done);
    ASSERT_TRUE(done.isFinished());
    ASSERT_FALSE(service_->inMemoryMode());
  }

  // The same content number gives the same text and hash, so capturing a number again re-copies
  // it. The history is capped at eight entries, and every capture gets a later timestamp.
  void capture(int content) {
    history::AddEntryAction add;
    add.id = service_->nextEntryId();
    add.text = QString("content %1").arg(content);
    add.hash = 1000 + content;
    add.appName = "Editor";
    add.timestamp = QDateTime::fromMSecsSinceEpoch(1700000000000 + ++clock_, Qt::UTC);
    add.maxEntries = 8;
    dispatch(std::move(add));
  }

  // Opens the history box with its key outside the service, for damage between restarts.
  std::shared_ptr<quillet::Box> openBoxDirectly(quillet::StorageEngine& engine, bool encrypted) {
    // Opens the same quillet folder the service uses, with the history adapters registered so that
    // stored entries can be decoded.
    engine.initEngine(QDir(appSupportDir()).filePath("quillet").toStdString());
    registerHistoryAdapters(engine);
    if (!encrypted) {
      return engine.openBox("history_plain");
    }
    // The key is read from the fake secure store as base64, and its first 32 bytes go to the
    // cipher.
    const QByteArray raw =
        QByteArray::fromBase64(secure_.entry("history_encryption_key_v1")->toLatin1());
    return engine.openBox("history_enc",
                          std::make_shared<const quillet::AesCipher>(std::span<const std::uint8_t>(
                              reinterpret_cast<const std::uint8_t*>(raw.constData()), 32)));
  }

  void damageBox(std::mt19937& random, bool encrypted, const HistoryList& stored) {
    quillet::StorageEngine engine;
    auto box = openBoxDirectly(engine, encrypted);
    const auto ids = records::entryIdsOf(stored);
    // Each box damage picks one of four faults: a low counter, a text counter, a counter at
    // 4294967295, or an order listing every id twice. The restarted service must still give the
    // same history.
    switch (random() % 4) {
      case 0:  // a counter behind the stored ids
        box->put(quillet::Key("__next_id__"), quillet::Value(static_cast<int64_t>(random() % 3)));
        break;
      case 1:  // a counter of another type
        box->put(quillet::Key("__next_id__"), quillet::Value("many"));
        break;
      case 2:  // a counter at the end of the key range
        box->put(quillet::Key("__next_id__"), quillet::Value(std::int64_t{4294967295}));
        break;
      default: {  // every id listed twice
        std::vector<std::int64_t> doubled(ids.begin(), ids.end());
        doubled.insert(doubled.end(), ids.begin(), ids.end());
        box->put(quillet::Key("__order__"), quillet::Value::intList(doubled));
        break;
      }
    }
    box->closeBox();
  }

  // Either halves the file, only in encrypted runs, or inserts a history_depth setting whose
  // stored form is malformed at the start of the values object.
  void damagePreferences(std::mt19937& random, bool encrypted) {
    QFile file(preferencePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray text = file.readAll();
    // A file cut short loses every setting: only try it where the defaults agree.
    if (encrypted && random() % 2 == 0) {
      text.truncate(text.size() / 2);
    } else {
      const char* bad[] = {R"({"int": 1.5})", R"({"int": "200"})", R"({"double": "NaN"})",
                           R"({"bool": true, "extra": 1})", R"({"colour": 3})"};
      text.replace(R"("values": {)", QByteArray(R"("values": {"history_depth": )") +
                                         bad[random() % std::size(bad)] + ", ");
    }
    // Truncating before the write replaces the whole file, since the new text may be shorter than
    // the old.
    ASSERT_TRUE(file.resize(0));
    file.write(text);
  }

  // Plain runs first store history_encryption as false, so the service is expected to use the
  // history_plain box that openBoxDirectly damages.
  void run(unsigned seed, bool encrypted) {
    std::mt19937 random(seed);
    if (!encrypted) {
      QDir().mkpath(appSupportDir());
      preferences::JsonPreferenceStore::open(preferencePath())
          ->setBool("history_encryption", false);
    }
    start();
    for (int step = 0; step < 60 && !HasFailure(); ++step) {
      // Out of 100: 45 captures, 10 pin toggles, 13 deletions, 5 removals and 27 restarts. Of the
      // restarts, 10 damage the box, 7 damage the preferences and 10 damage nothing. With an empty
      // history, toggles and deletions fall through to a restart.
      const unsigned op = random() % 100;
      if (op < 45) {
        capture(static_cast<int>(random() % 12));  // re-copies when the content is there
      } else if (op < 55 && !history().isEmpty()) {
        const auto& e = history()[static_cast<qsizetype>(random()) % history().size()];
        dispatch(history::ToggleFavoriteAction{e.id, !e.isFavorite});
      } else if (op < 68 && !history().isEmpty()) {
        const auto& e = history()[static_cast<qsizetype>(random()) % history().size()];
        dispatch(history::DeleteEntryAction{e.id});
      } else if (op < 73) {
        // Half the time this removes every entry; otherwise it removes only the unpinned ones.
        dispatch(history::RemoveEntriesAction{
            [all = random() % 2 == 0](const ClipboardEntry& e) { return all || !e.isFavorite; }});
      } else {
        const HistoryList before = history();
        stop();
        if (op < 83) {
          damageBox(random, encrypted, before);
        } else if (op < 90) {
          damagePreferences(random, encrypted);
        }
        start();
        // Whatever was damaged, the restarted history must equal the one before the restart.
        ASSERT_EQ(history(), before) << "after restart at step " << step;
      }
      // Ids must stay unique after every step, including after a damaged counter.
      QSet<std::int64_t> ids;
      for (const ClipboardEntry& e : history()) {
        ASSERT_FALSE(ids.contains(e.id)) << "id " << e.id << " twice at step " << step;
        ids.insert(e.id);
      }
    }
    // A last clean restart must also keep the history.
    const HistoryList last = history();
    start();
    EXPECT_EQ(history(), last);
    stop();
  }

  QTemporaryDir dir_;
  securestore::FakeSecureStore secure_;
  std::unique_ptr<quillet::StorageEngine> engine_;
  std::unique_ptr<QuilletHistoryEngine> historyEngine_;
  std::shared_ptr<PersistenceService> service_;
  std::unique_ptr<HistoryNotifier> notifier_;
  qint64 clock_ = 0;
  logging::ScopedRecordListener quiet_{[](const logging::LogRecord&) {}};
};

// Six seeds by default. The variable sets the count, and a value under 1 or one that cannot be
// parsed gives 1.
int seeds() {
  const char* text = std::getenv("PERSISTENCE_MODEL_SEEDS");
  return text ? std::max(1, std::atoi(text)) : 6;
}

TEST_F(PersistenceModelTest, HistorySurvivesRestartsAndDamage) {
  for (int seed = 1; seed <= seeds() && !HasFailure(); ++seed) {
    for (const bool encrypted : {true, false}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (encrypted ? " encrypted" : " plain"));
      // Each run starts from an empty folder and an empty secure store, so seeds and modes share
      // no key and no files.
      QDir(appSupportDir()).removeRecursively();
      secure_ = securestore::FakeSecureStore();
      run(static_cast<unsigned>(seed), encrypted);
    }
  }
}

}  // namespace
}  // namespace vellicor::persistence
