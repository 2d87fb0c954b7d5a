// The road of one clipboard change down to the history box: capture, the history notifier and
// the persistence service together (the store itself is the persistence tests' fake engine,
// whose box contents survive closing like files).
#include "core/clipboard/clipboard_state_notifier.h"
#include "core/clipboard/settings_capture.h"
#include "core/clipboard/testing/fake_clipboard.h"
#include "core/clock/testing/fake_clock.h"
#include "core/logging/logger.h"
#include "core/persistence/history_box.h"
#include "core/persistence/persistence_service.h"
#include "core/persistence/testing/fake_history_engine.h"
#include "core/preferences/testing/memory_preference_store.h"
#include "core/runner_api/testing/fake_runner_api.h"
#include "core/securestore/testing/fake_secure_store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellicor::clipboard {
namespace {

using persistence::PersistenceService;
using records::ClipboardEntry;

// One QCoreApplication for the whole test binary, built on first use. argc and argv are static
// because QCoreApplication keeps referring to them.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "capture_persistence_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

QList<std::int64_t> idsOf(const QList<ClipboardEntry>& list) {
  QList<std::int64_t> ids;
  for (const auto& e : list) {
    ids.append(e.id);
  }
  return ids;
}

struct CapturePersistenceTest : ::testing::Test {
  // app() runs in the constructor body, after the members are built and before any test calls
  // start().
  CapturePersistenceTest() { app(); }

  QTemporaryDir dir;
  std::map<QString, preferences::PreferenceValue> stored;
  securestore::FakeSecureStore secure;
  persistence::testing::FakeHistoryEngine engine;
  FakeClipboard board;
  runner_api::FakeRunnerApi runner;
  clock::FakeClock clock;
  history::ImageStore images;
  // Installs a listener that discards every log record while the fixture lives.
  logging::ScopedRecordListener quiet{[](const logging::LogRecord&) {}};

  std::shared_ptr<PersistenceService> service;
  std::unique_ptr<history::HistoryNotifier> history;
  std::unique_ptr<ClipboardStateNotifier> capture;

  // Starts (or restarts) the application's persistence, history and capture.
  void start() {
    // Capture is dropped before history, and history before the service is replaced.
    // CaptureServices holds *history and *service, and the history notifier holds *service.
    capture.reset();
    history.reset();
    PersistenceService::Dependencies d;
    d.appSupportDir = dir.path();
    d.preferenceFileName = "preferences.json";
    // Each start opens a store over the fixture's stored map, so values placed there before
    // start() are what the settings load.
    d.openPreferences = [this](const QString&) -> std::unique_ptr<preferences::PreferenceStore> {
      return std::make_unique<preferences::MemoryPreferenceStore>(stored);
    };
    d.chooseLanguage = [](const std::optional<QString>&) {};
    d.currentLocale = [] { return i18n::AppLocale::en; };
    d.secureStore = &secure;
    d.engine = &engine;
    QFuture<std::shared_ptr<PersistenceService>> started = PersistenceService::initPersistence(d);
    // The fake engine finishes initialisation at once; the assertion keeps result() from blocking.
    ASSERT_TRUE(started.isFinished());
    service = started.result();
    history = std::make_unique<history::HistoryNotifier>(*service, service->initialHistory());
    capture = std::make_unique<ClipboardStateNotifier>(
        CaptureServices{board, *history, *service, images, runner, clock,
                        [this] { return captureSettingsOf(service->settings().loadSettings()); }});
    capture->startWatching();
  }

  QList<std::int64_t> storedOrder() const {
    return persistence::readStoredOrder(service->historyBox()->box());
  }
};

TEST_F(CapturePersistenceTest, ChangesReachTheBoxAndSurviveARestart) {
  start();
  ASSERT_FALSE(service->inMemoryMode());
  board.setText("one");
  // The first capture gets id 1 and is written through to the box.
  ASSERT_EQ(idsOf(history->value()), QList<std::int64_t>{1});
  EXPECT_EQ(storedOrder(), QList<std::int64_t>{1});
  EXPECT_EQ(capture->value().historyId, 1);

  board.setText("two");
  board.setText("one");  // a re-copy: moves with a new id, the old id leaves the box
  // Ids so far are one=1, two=2 and one again=3. Entry 1 left, so newest-first order is 3, 2.
  EXPECT_EQ(idsOf(history->value()), (QList<std::int64_t>{3, 2}));
  EXPECT_EQ(storedOrder(), (QList<std::int64_t>{3, 2}));
  const auto boxed = persistence::loadHistoryEntries(service->historyBox()->box());
  EXPECT_EQ(boxed, history->value());

  QFuture<history::HistoryList> pinned = history->dispatch(history::ToggleFavoriteAction{2, true});
  ASSERT_TRUE(pinned.isFinished());

  const history::HistoryList before = history->value();
  start();  // a new process on the same store
  // It loads the stored history, then captures what the clipboard holds at start ("one") as
  // a re-copy.
  ASSERT_EQ(history->value().size(), 2);
  // Ids continue after the stored ones, giving 4 rather than 1.
  EXPECT_EQ(history->value()[0].id, 4);
  EXPECT_EQ(history->value()[0].text, "one");
  // Favourite entry 2 comes back from the box unchanged.
  EXPECT_EQ(history->value()[1], before[1]);
  EXPECT_TRUE(history->value()[1].isFavorite);
  EXPECT_EQ(capture->value().historyId, 4);
  EXPECT_EQ(storedOrder(), (QList<std::int64_t>{4, 2}));

  board.setText("three");
  EXPECT_EQ(history->value()[0].id, 5);
}

TEST_F(CapturePersistenceTest, StoredSettingsApply) {
  // ignore_files set in stored preferences reaches capture: the file is read into the capture
  // state, but no history entry is made.
  stored["ignore_files"] = true;
  start();
  FakeItem file;
  file.fileUri = "file:///tmp/x";
  board.set({{file}, {}, {}});
  EXPECT_EQ(capture->value().files, QStringList{"/tmp/x"});
  EXPECT_TRUE(history->value().isEmpty());
}

TEST_F(CapturePersistenceTest, EmptyingTheHistoryRestartsIds) {
  start();
  board.setText("a");
  board.setText("b");
  QFuture<history::HistoryList> removed =
      history->dispatch(history::RemoveEntriesAction{[](const ClipboardEntry&) { return true; }});
  ASSERT_TRUE(removed.isFinished());
  EXPECT_TRUE(storedOrder().isEmpty());
  board.setText("c");
  // With the box emptied, ids start again at 1.
  EXPECT_EQ(idsOf(history->value()), QList<std::int64_t>{1});
  EXPECT_EQ(storedOrder(), QList<std::int64_t>{1});
}

TEST_F(CapturePersistenceTest, ABoxThatRefusesWritesCostsNoCapture) {
  start();
  board.setText("kept");
  // From here on the history box refuses writes.
  engine.box("history_enc")->failFrom(0);
  // Without a listener, setText starts no capture, so the test drives onClipboardChanged itself
  // and can inspect its future.
  board.setChangeListener({});
  board.setText("while the disk is full");
  QFuture<records::ClipboardState> f = capture->onClipboardChanged();
  ASSERT_TRUE(f.isFinished());
  EXPECT_FALSE(f.isCanceled());  // kept in memory until the box takes writes again
  // The new entry sits in the in-memory history next to "kept" despite the failed write: 2
  // entries.
  EXPECT_EQ(history->value().size(), 2);
  EXPECT_EQ(capture->value().text, "while the disk is full");
}

}  // namespace
}  // namespace vellicor::clipboard
