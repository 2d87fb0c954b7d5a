/*
 * Drives ClipboardStateNotifier end to end against fakes for the clipboard, clock, history
 * persistence and runner, then checks the resulting state, the history entries and the captured
 * log lines. Each test builds a CaptureTest fixture. start() creates the notifier with closures
 * that read the fixture's settings and mounted flag on every use, settles its initial read and
 * only then starts watching, so settings must be set before start(). Changing the fake clipboard
 * lets its change listener run capture before the call returns. Tests that clear the listener
 * dispatch reads themselves and settle them. settle() advances the fake clock only while capture
 * waits, so retry delays pass without real time.
 */
#include "core/clipboard/clipboard_state_notifier.h"
#include "core/clipboard/testing/fake_clipboard.h"
#include "core/clock/testing/fake_clock.h"
#include "core/history/future_utils.h"
#include "core/history/testing/fake_history_persistence.h"
#include "core/logging/logger.h"
#include "core/runner_api/testing/fake_runner_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <xxhash.h>

namespace vellicor::clipboard {
namespace {

using records::ClipboardEntry;
using records::ClipboardImageFormat;
using records::ClipboardState;

// Function-local statics give the whole test binary a single QCoreApplication, and keep argc and
// argv alive for its lifetime as Qt requires.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "clipboard_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Gives the expected entry hash: the 64-bit XXH3 of the bytes, cast to the signed type the entries
// store.
std::int64_t xxh3(const QByteArray& b) {
  return static_cast<std::int64_t>(XXH3_64bits(b.constData(), b.size()));
}

struct CaptureTest : ::testing::Test {
  // Creates the application before any Qt object is used; the two settings are defaults that
  // single tests override before start().
  CaptureTest() {
    app();
    settings.preserveFormatting = true;
    settings.showNotifications = false;
  }

  FakeClipboard clipboard;
  clock::FakeClock clock;  // starts at 2026-12-01 10:00 local time
  history::FakeHistoryPersistence persistence;
  history::HistoryNotifier history{
      persistence, {}, {[](const QString&) { return false; }, [](const QString&) {}}};
  history::ImageStore images;
  runner_api::FakeRunnerApi runner;
  CaptureSettings settings;
  // Read through a closure on each capture, so flipping it mid-test changes how the next change is
  // handled.
  bool mounted = true;
  QList<ClipboardEntry> notified;
  QStringList log;
  // Turns every log record into "LEVEL message" so logged() can count lines by prefix.
  logging::ScopedRecordListener listen{[this](const logging::LogRecord& r) {
    log.append(logging::levelName(r.level) + " " + r.message);
  }};
  std::unique_ptr<ClipboardStateNotifier> capture;

  void start() {
    capture = std::make_unique<ClipboardStateNotifier>(CaptureServices{
        clipboard, history, persistence, images, runner, clock, [this] { return settings; },
        [this] { return mounted; },
        [this] {
          // Each capture asks for a fresh callback; notified collects every entry it is given, so
          // NotificationsOnlyWhenEnabled can count them.
          return history::NotifyNewEntry([this](const ClipboardEntry& e) { notified.append(e); });
        }});
    // The initial read is settled before watching starts, so content already on the clipboard is
    // recorded once and not again as a change.
    settle(capture->initialRead());
    capture->startWatching();
  }

  // Runs at most 100 rounds and returns even if the future is still pending; later assertions then
  // expose a hang. The last processEvents delivers continuations queued after the future finished.
  template <typename T>
  void settle(const QFuture<T>& f) {
    // Lets the event loop and the image worker finish; time moves only while capture waits.
    for (int i = 0; i < 100 && !f.isFinished(); ++i) {
      QThreadPool::globalInstance()->waitForDone();
      QCoreApplication::processEvents();
      // Advancing only when the clock has a pending wait keeps elapsed time equal to the retry
      // delays actually requested.
      if (!f.isFinished() && !clock.idle()) {
        clock.advance(1000);
      }
    }
    QCoreApplication::processEvents();
  }

  // Puts text on the clipboard, lets capture handle the change and returns the new state.
  ClipboardState copyText(const QString& text, const QString& html = {}) {
    clipboard.setText(text, html);
    return capture->value();
  }

  // Used when the change listener is cleared or a forced read is wanted; takeResult rethrows a
  // failed action, which HistoryFailureFailsTheActionAndKeepsTheState relies on.
  ClipboardState change(const ReadClipboardAction& action = {}) {
    QFuture<ClipboardState> f = capture->dispatch(action);
    settle(f);
    return history::takeResult(f);
  }

  // Prefixes include the level name, so logged("WARNING") counts every warning.
  int logged(const QString& prefix) const {
    int n = 0;
    for (const QString& line : log) {
      n += line.startsWith(prefix) ? 1 : 0;
    }
    return n;
  }
};

TEST_F(CaptureTest, StartCapturesWhatIsOnTheClipboard) {
  clipboard.setText("at start");
  start();
  ASSERT_EQ(history.value().size(), 1);
  EXPECT_EQ(history.value()[0].text, "at start");
  // The fake runner supplies the app name; the timestamp is the fake clock's start, converted from
  // local time to UTC.
  EXPECT_EQ(history.value()[0].appName, "Editor");
  EXPECT_EQ(history.value()[0].timestamp,
            QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::LocalTime).toUTC());
  EXPECT_EQ(capture->value().historyId, history.value()[0].id);
  // The log shows the text's size, never the text.
  EXPECT_EQ(logged("INFO Clipboard state: ClipboardState(text: 8 B, html: null"), 1);
  for (const QString& line : log) {
    EXPECT_FALSE(line.contains("at start")) << line.toStdString();
  }
}

TEST_F(CaptureTest, HtmlIsNotPartOfTheHashAndReCopiesMatch) {
  start();
  copyText("hello", "<b>hello</b>");
  ASSERT_EQ(history.value().size(), 1);
  const ClipboardEntry first = history.value()[0];
  EXPECT_EQ(first.hash, xxh3("hello"));
  EXPECT_EQ(first.html, "<b>hello</b>");

  // Same text and HTML give the same state, so no second state line is logged and no entry is
  // added.
  copyText("hello", "<b>hello</b>");  // the same again: unchanged, nothing happens
  EXPECT_EQ(logged("INFO Clipboard state:"), 1);
  EXPECT_EQ(history.value().size(), 1);
  EXPECT_EQ(capture->value().historyId, first.id);

  copyText("other");
  // "hello" matches the first entry's hash even though its HTML differs, so the old entry is
  // replaced by a new one on top: two entries, not three.
  copyText("hello");  // without HTML: a re-copy of the first entry
  ASSERT_EQ(history.value().size(), 2);
  EXPECT_EQ(history.value()[0].text, "hello");
  EXPECT_NE(history.value()[0].id, first.id);
  EXPECT_FALSE(history.value()[0].html);
  EXPECT_EQ(capture->value().historyId, history.value()[0].id);
}

TEST_F(CaptureTest, ForcedReadRecordsUnchangedContentAgain) {
  start();
  copyText("same");
  const std::int64_t id = *capture->value().historyId;
  runner.frontAppName = "Runner app";
  // force makes unchanged content count again; the entry gets a larger id but keeps its first app
  // name, ignoring both the runner and the given name.
  const ClipboardState s = change({.force = true, .appName = QString("Given app")});
  ASSERT_TRUE(s.historyId);
  EXPECT_GT(*s.historyId, id);
  EXPECT_EQ(history.value().size(), 1);
  EXPECT_EQ(history.value()[0].appName, "Editor");  // a re-copy keeps the source
}

TEST_F(CaptureTest, GivenAppNameSkipsTheRunnerAndFailureGivesEmptyName) {
  start();
  const int calls = runner.frontAppNameCalls;
  // Emptying the fake content makes the next setText a change, so the watcher records "a" and asks
  // the runner for the app name.
  clipboard.content = {};
  clipboard.setText("a");
  change({.force = true, .appName = QString("Given")});
  EXPECT_EQ(history.value()[0].appName, "Editor");
  clipboard.content = {};
  runner.failFrontAppName = true;
  copyText("b");
  EXPECT_EQ(history.value()[0].text, "b");
  EXPECT_EQ(history.value()[0].appName, "");
  // The given name on the forced re-copy of "a" triggered no runner call, so only the watcher's
  // "a" and "b" count.
  EXPECT_EQ(runner.frontAppNameCalls, calls + 2);  // "a" by the watcher, then "b"

  clipboard.setChangeListener({});
  clipboard.setText("c");
  // With the listener cleared, "c" is captured only by this dispatch, which uses the given name
  // and leaves the runner untouched.
  change({.appName = QString("Given")});
  EXPECT_EQ(history.value()[0].appName, "Given");
  EXPECT_EQ(runner.frontAppNameCalls, calls + 2);
}

TEST_F(CaptureTest, RetriesAfter100And200Then400Ms) {
  start();
  clipboard.setChangeListener({});
  clipboard.setText("late");
  // Reads 1 and 2 fail and read 3 succeeds, after waits of 100 and 200 ms, so the result arrives
  // exactly at 300 ms.
  clipboard.failReads = 2;
  const long long t0 = clock.elapsedMs();
  QFuture<ClipboardState> f = capture->onClipboardChanged();
  // The clock is moved by hand here instead of via settle(), to show nothing completes at 299 ms.
  clock.advance(299);
  EXPECT_FALSE(f.isFinished());
  clock.advance(1);
  QCoreApplication::processEvents();
  ASSERT_TRUE(f.isFinished());
  EXPECT_EQ(clock.elapsedMs() - t0, 300);
  EXPECT_EQ(history::takeResult(f).text, "late");
  EXPECT_EQ(clock.requested(), (std::vector<int>{100, 200}));
  EXPECT_EQ(logged("WARNING Failed to read clipboard: "), 2);
}

TEST_F(CaptureTest, FourFailedReadsGiveTheEmptySnapshot) {
  start();
  copyText("before");
  ASSERT_EQ(history.value().size(), 1);
  clipboard.setChangeListener({});
  clipboard.failReads = 4;
  const int reads = clipboard.readerCalls;
  // One read plus three retries after 100, 200 and 400 ms; the fourth failure ends with the empty
  // state and no warning-free success.
  const ClipboardState s = change();
  EXPECT_EQ(clipboard.readerCalls - reads, 4);
  EXPECT_EQ(clock.requested(), (std::vector<int>{100, 200, 400}));
  EXPECT_EQ(s, ClipboardState{});
  EXPECT_EQ(capture->value(), ClipboardState{});
  EXPECT_EQ(history.value().size(), 1);
  // The same content afterwards is new again.
  clipboard.failReads = 0;
  // The remembered state is now empty, so "before" is a change again and is re-recorded in place
  // of its old entry.
  EXPECT_TRUE(change().historyId);
  EXPECT_EQ(history.value().size(), 1);  // a re-copy of "before"
}

TEST_F(CaptureTest, IgnoredContentBecomesTheStateWithoutAnEntry) {
  // Ignored kinds still become the current state, but no entry is made and no id is taken from
  // persistence.
  settings.ignoreImages = true;
  settings.ignoreFiles = true;
  start();
  FakeItem image;
  image.images[ClipboardImageFormat::png] = QByteArray("\x89PNG");
  image.plainText = true;
  clipboard.set({{image}, "caption", {}});
  EXPECT_EQ(capture->value().text, "caption");
  EXPECT_FALSE(capture->value().historyId);
  FakeItem file;
  file.fileUri = "file:///tmp/x";
  clipboard.set({{file}, {}, {}});
  EXPECT_EQ(capture->value().files, QStringList{"/tmp/x"});
  EXPECT_FALSE(capture->value().historyId);
  EXPECT_TRUE(history.value().isEmpty());
  EXPECT_EQ(persistence.lastId, 0);  // no id was taken
}

// A copy of many files must not put every path into the log: a count at INFO, the first few
// paths (each cut) only when verbose.
TEST_F(CaptureTest, FileListsAreLoggedAsACountAndCutWhenVerbose) {
  start();
  const QString longName = QString(500, 'n');
  QList<FakeItem> items;
  for (int i = 0; i < 10'000; ++i) {
    FakeItem file;
    file.fileUri = QStringLiteral("file:///home/u/%1-%2").arg(i).arg(i == 0 ? longName : "f");
    items.append(file);
  }
  // The first round logs at INFO, the second verbose; the level is raised only around set() so the
  // rest of the test stays at INFO.
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "info");
    log.clear();
    logging::setRootLevel(verbose ? logging::Level::all : logging::Level::info);
    clipboard.set({items, {}, {}});
    logging::setRootLevel(logging::Level::info);
    ASSERT_EQ(capture->value().files.size(), items.size());
    // The INFO state line gives only the number of files, 10,000 then 9,999.
    EXPECT_EQ(logged(QStringLiteral("INFO Clipboard state: ClipboardState(text: null, html: null, "
                                    "image: null, imageFormat: null, files: %1)")
                         .arg(items.size())),
              1);
    const QStringList paths = log.filter("Clipboard files: ");
    ASSERT_EQ(paths.size(), verbose ? 1 : 0);
    for (const QString& line : log) {
      // Path 0 has a 500-character name, so it must appear cut, and no line may grow with the
      // list.
      EXPECT_LT(line.size(), 6000) << line.left(200).toStdString();
      EXPECT_FALSE(line.contains(longName)) << line.left(200).toStdString();
    }
    if (verbose) {
      // The verbose line lists the first 20 paths (0 to 19) and ends with the remainder, e.g.
      // "(9980 more)" for 10,000 files.
      EXPECT_TRUE(paths[0].contains("/home/u/1-f, /home/u/2-f")) << paths[0].toStdString();
      EXPECT_FALSE(paths[0].contains("/home/u/20-f"));
      EXPECT_TRUE(paths[0].endsWith(QStringLiteral("(%1 more)").arg(items.size() - 20)))
          << paths[0].right(40).toStdString();
    }
    // Dropping a path makes the second round's content differ, so it is handled as a change.
    items.removeLast();  // other content for the second round
  }
}

TEST_F(CaptureTest, TextCapKeepsSurrogatePairsWhole) {
  settings.preserveFormatting = true;
  start();
  const qsizetype cap = records::kMaxEntryTextLength;
  // Text of exactly the cap keeps its HTML but is still marked capped.
  const QString exact(cap, 'a');
  copyText(exact, "<p>x</p>");
  EXPECT_EQ(history.value()[0].text->size(), cap);
  EXPECT_EQ(history.value()[0].html, "<p>x</p>");
  EXPECT_TRUE(history.value()[0].isTextCapped());

  const QString longer = QString(cap, 'b') + "c";
  // Longer text is cut to the cap and loses its HTML, while the hash covers the full text as read.
  copyText(longer, "<p>y</p>");
  EXPECT_EQ(*history.value()[0].text, QString(cap, 'b'));
  EXPECT_FALSE(history.value()[0].html);
  EXPECT_EQ(history.value()[0].hash, xxh3(longer.toUtf8()));  // hash of the text as read

  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // Cutting at the cap would split the surrogate pair, so the whole pair is dropped and cap-1
  // characters remain.
  const QString split = QString(cap - 1, 'd') + emoji;  // the pair straddles the cap
  copyText(split);
  EXPECT_EQ(*history.value()[0].text, QString(cap - 1, 'd'));
}

TEST_F(CaptureTest, OversizeValuesAreNamedInOneWarningAndNeverRecordedEmpty) {
  const qsizetype cap = records::kMaxEntryTextLength;
  // Each case feeds the reader's oversize report alongside what the reader kept.
  struct Case {
    const char* name;
    QString text;  // what the reader kept
    bool image;
    OversizeValue value;
    std::optional<QString> recorded;  // the new entry's text, none: no entry
  };
  // First case: the reader kept cap+5000 characters and flagged the text as cut; the entry is cut
  // further to the cap.
  const QList<Case> cases = {
      {"text cut by the reader",
       QString(cap + 5000, 'a'),
       false,
       {"UTF8_STRING", 629145600, true},
       QString(cap, 'a')},
      {"image left out, text kept", "caption", true, {"image/png", 300000000, false}, "caption"},
      {"image left out, nothing else", {}, true, {"image/png", 300000001, false}, std::nullopt},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const qsizetype entries = history.value().size();
    FakeItem item;
    // An item only offers plain text when the case has text, so the last case leaves nothing but
    // the oversize report.
    item.plainText = !c.text.isEmpty();
    FakeContent content{{item}, c.text, {}};
    content.oversize = {c.value};
    clipboard.set(content);
    const ClipboardState state = capture->value();
    // Each case must produce exactly one warning, naming the format and the size as reported.
    EXPECT_EQ(logged("WARNING"), 1);
    EXPECT_EQ(logged(QStringLiteral("WARNING Clipboard %1 of at least %2 bytes is too large")
                         .arg(c.value.format)
                         .arg(c.value.size)),
              1)
        << log.join('\n').left(500).toStdString();
    if (c.recorded) {
      ASSERT_EQ(history.value().size(), entries + 1);
      EXPECT_EQ(history.value()[0].text, c.recorded);
      EXPECT_EQ(state.historyId, history.value()[0].id);
    } else {
      EXPECT_EQ(history.value().size(), entries);
      EXPECT_TRUE(state.isClipboardEmpty());
    }
    // Recording "between" makes the next case's content a change; entries is re-read at the top of
    // each round.
    copyText("between");  // the next case is a change
  }
}

TEST_F(CaptureTest, HtmlDroppedWithoutPreserveFormatting) {
  settings.preserveFormatting = false;
  start();
  copyText("t", "<b>t</b>");
  EXPECT_FALSE(history.value()[0].html);
}

TEST_F(CaptureTest, DepthIsClampedTo10Through10000) {
  // 5 is raised to 10; 20000 and a value beyond 32 bits both fall to 10000.
  for (const auto& [depth, kept] :
       {std::pair<std::int64_t, int>{5, 10}, {20000, 10000}, {5000000000LL, 10000}}) {
    SCOPED_TRACE(depth);
    history::HistoryList initial;
    // Ids descend from 20000 and hashes are 1 to 10000, so the list is ordered newest first with
    // distinct hashes.
    for (int i = 0; i < 10000; ++i) {
      ClipboardEntry e;
      e.id = 20000 - i;
      e.text = QString::number(i);
      e.hash = i + 1;
      e.timestamp = QDateTime::currentDateTimeUtc();
      initial.append(e);
    }
    history::HistoryNotifier big(persistence, initial,
                                 {[](const QString&) { return false; }, [](const QString&) {}});
    settings.historyDepth = depth;
    persistence.lastId = 30000;
    ClipboardState s;
    s.text = "new";
    CaptureServices services{
        clipboard, big, persistence, images, runner, clock, [this] { return settings; }};
    history::Lifetime context;
    // Calls addToHistory directly; the new id is persistence's last id plus one, 30001, and the
    // list is then trimmed to the clamped depth.
    QFuture<std::optional<std::int64_t>> id =
        addToHistory(services, s, std::nullopt, context.token());
    settle(id);
    EXPECT_EQ(history::takeResult(id), 30001);
    EXPECT_EQ(big.value().size(), kept);
  }
}

TEST_F(CaptureTest, NotificationsOnlyWhenEnabled) {
  start();
  copyText("quiet");
  EXPECT_TRUE(notified.isEmpty());
  settings.showNotifications = true;
  copyText("loud");
  // The earlier "quiet" was recorded while notifications were off; its re-copy now notifies.
  copyText("quiet");  // a re-copy notifies too
  ASSERT_EQ(notified.size(), 2);
  EXPECT_EQ(notified[0].text, "loud");
  EXPECT_EQ(notified[1].text, "quiet");
}

TEST_F(CaptureTest, UnmountedAppRecordsNothingAndLooksAgainLater) {
  start();
  mounted = false;
  // While unmounted nothing is recorded and the state stays empty, so mounting and a plain read
  // later still see "late" as new.
  const ClipboardState s = copyText("late");
  EXPECT_EQ(s, ClipboardState{});  // nothing remembered
  EXPECT_TRUE(history.value().isEmpty());
  mounted = true;
  EXPECT_TRUE(change().historyId);
  ASSERT_EQ(history.value().size(), 1);
  EXPECT_EQ(history.value()[0].text, "late");
}

TEST_F(CaptureTest, ContentAtStartIsCapturedOnceTheViewsAreUp) {
  clipboard.setText("there before the start");
  mounted = false;
  capture = std::make_unique<ClipboardStateNotifier>(
      CaptureServices{clipboard, history, persistence, images, runner, clock,
                      [this] { return settings; }, [this] { return mounted; }});
  // Constructed while unmounted, the notifier neither dispatches the initial read nor touches the
  // clipboard.
  EXPECT_FALSE(capture->initialReadDispatched());
  EXPECT_EQ(clipboard.readerCalls, 0);
  mounted = true;
  // Watching once the views are up dispatches the initial read that was held back.
  capture->startWatching();
  ASSERT_TRUE(capture->initialReadDispatched());
  settle(capture->initialRead());
  ASSERT_EQ(history.value().size(), 1);
  EXPECT_EQ(history.value()[0].text, "there before the start");
  EXPECT_EQ(capture->value().historyId, history.value()[0].id);
  clipboard.setText("there before the start");  // reported again: unchanged
  EXPECT_EQ(history.value().size(), 1);
  EXPECT_EQ(logged("INFO Clipboard state:"), 1);
}

TEST_F(CaptureTest, AnOwnerThatDoesNotAnswerIsRetriedQuietlyAndGivenUpWithOneWarning) {
  start();
  clipboard.setChangeListener({});
  clipboard.setText("slow");
  // Unanswered reads are retried on the same 100 and 200 ms schedule as failed reads, but without
  // warnings.
  clipboard.unansweredReads = 2;
  QFuture<ClipboardState> f = capture->onClipboardChanged();
  settle(f);
  EXPECT_EQ(history::takeResult(f).text, "slow");
  EXPECT_EQ(clock.requested(), (std::vector<int>{100, 200}));
  EXPECT_EQ(logged("WARNING"), 0);

  clipboard.setText("never");
  // Four unanswered reads exhaust the retries; only the final give-up is logged.
  clipboard.unansweredReads = 4;
  const int reads = clipboard.readerCalls;
  EXPECT_EQ(change(), ClipboardState{});
  EXPECT_EQ(clipboard.readerCalls - reads, 4);
  EXPECT_EQ(logged("WARNING Failed to read clipboard: the owner did not answer"), 1);
  EXPECT_EQ(logged("WARNING"), 1);
  // The next change is captured as usual.
  clipboard.setText("next");
  EXPECT_EQ(change().text, "next");
  EXPECT_EQ(history.value()[0].text, "next");
}

TEST_F(CaptureTest, AnImageThisProgramPutBackMovesItsEntry) {
  QTemporaryDir tmp;
  history::FakeHistoryPersistence disk(tmp.path());
  ClipboardEntry stored;
  stored.id = 7;
  stored.imageFile = "Vellicor_2026-12-01_09.00.00.png";
  stored.hash = xxh3("BM the bytes first captured");
  stored.timestamp = QDateTime::currentDateTimeUtc();
  ClipboardEntry text;
  text.id = 8;
  text.text = "newer";
  text.hash = xxh3("newer");
  text.timestamp = stored.timestamp;
  disk.lastId = 8;
  // Entry 8 is newest and entry 7 holds the image; disk.lastId is 8, so any new id is above 8.
  history::HistoryNotifier h(disk, {text, stored});
  capture = std::make_unique<ClipboardStateNotifier>(
      CaptureServices{clipboard, h, disk, images, runner, clock, [this] { return settings; }});
  settle(capture->initialRead());

  FakeItem item;
  item.images[ClipboardImageFormat::png] = QByteArray("PNG as the runner offers it");
  FakeContent copy{{item}, {}, {}};
  // The mark names entry 7's file, so capture moves that entry to the top with a new id and its
  // stored hash, rather than hashing the offered bytes or writing a file.
  copy.ownImageFile = stored.imageFile;
  clipboard.content = copy;
  settle(capture->dispatch({}));
  ASSERT_EQ(h.value().size(), 2);
  EXPECT_EQ(h.value()[0].imageFile, stored.imageFile);
  EXPECT_EQ(h.value()[0].hash, stored.hash);
  EXPECT_GT(h.value()[0].id, 8);
  EXPECT_EQ(capture->value().historyId, h.value()[0].id);
  EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty()) << "an image file was written";

  // A mark naming no entry is an image like any other.
  copy.ownImageFile = "Vellicor_gone.png";
  item.images[ClipboardImageFormat::png] = QByteArray("another image");
  copy.items = {item};
  clipboard.content = copy;
  settle(capture->dispatch({}));
  ASSERT_EQ(h.value().size(), 3);
  EXPECT_EQ(h.value()[0].hash, xxh3("another image"));
}

TEST_F(CaptureTest, HtmlAloneIsRecordedUnderItsPlainText) {
  for (const bool preserve : {true, false}) {
    SCOPED_TRACE(preserve);
    settings.preserveFormatting = preserve;
    // Clearing history lets each round start empty; start() then replaces the notifier.
    history.dispatch(history::RemoveEntriesAction{[](const ClipboardEntry&) { return true; }});
    start();
    FakeItem html;
    html.html = true;
    // The HTML-only item yields its visible text as the entry text; the HTML is kept only with
    // preserveFormatting.
    clipboard.set({{html}, {}, "<p>first <b>snippet</b></p>"});
    clipboard.set({{html}, {}, "<p>second</p>"});
    ASSERT_EQ(history.value().size(), 2);
    EXPECT_EQ(history.value()[0].text, "second");
    EXPECT_EQ(history.value()[1].text, "first snippet");
    EXPECT_EQ(history.value()[1].hash, xxh3("first snippet"));
    EXPECT_EQ(history.value()[1].html,
              preserve ? std::optional<QString>("<p>first <b>snippet</b></p>") : std::nullopt);
  }
}

TEST_F(CaptureTest, HistoryFailureFailsTheActionAndKeepsTheState) {
  start();
  copyText("kept");
  const ClipboardState before = capture->value();
  // The persist failure fails the action and leaves the state unchanged, so "lost" is still a
  // change afterwards.
  persistence.failPersist = true;
  clipboard.setChangeListener({});
  clipboard.setText("lost");
  QFuture<ClipboardState> f = capture->onClipboardChanged();
  settle(f);
  EXPECT_THROW(history::takeResult(f), std::runtime_error);
  EXPECT_EQ(capture->value(), before);
  persistence.failPersist = false;
  EXPECT_EQ(change().text, "lost");  // the next change examines it again
}

TEST_F(CaptureTest, ChangesDuringARetryApplyInOrder) {
  start();
  clipboard.setChangeListener({});
  clipboard.setText("first");
  clipboard.failReads = 1;
  // a waits 100 ms for its retry; b is queued behind it and finds "first" already recorded, so
  // both return it and only one entry exists.
  QFuture<ClipboardState> a = capture->onClipboardChanged();
  QFuture<ClipboardState> b = capture->onClipboardChanged();
  EXPECT_FALSE(a.isFinished());
  settle(b);
  EXPECT_EQ(history::takeResult(a).text, "first");
  EXPECT_EQ(history::takeResult(b).text, "first");  // unchanged by then
  EXPECT_EQ(history.value().size(), 1);
}

TEST_F(CaptureTest, EmptyClipboardRecordsNothing) {
  start();
  copyText("x");
  // Empty text gives the empty state and adds no entry.
  const ClipboardState s = copyText("");
  EXPECT_EQ(s, ClipboardState{});
  EXPECT_EQ(history.value().size(), 1);
}

TEST_F(CaptureTest, ImagesAreStoredAndHashedAsRead) {
  QTemporaryDir tmp;
  history::FakeHistoryPersistence disk(tmp.path());
  history::HistoryNotifier h(disk, {});
  ClipboardState s;
  // Image bytes win over text for the entry type; the hash covers the raw bytes, which need not
  // decode.
  s.image = QByteArray("BM not decodable");
  s.imageFormat = ClipboardImageFormat::bmp;
  s.text = "also text";
  clock::FakeClock march7(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2), Qt::LocalTime));
  CaptureServices services{clipboard, h, disk, images, runner, march7, [this] { return settings; }};
  history::Lifetime context;
  auto id = addToHistory(services, s, QString("Paint"), context.token());
  settle(id);
  ASSERT_TRUE(id.isFinished());
  EXPECT_EQ(history::takeResult(id), 1);
  ASSERT_EQ(h.value().size(), 1);
  // The file name is built from the clock's local time and the format's extension, and the file is
  // written under persistence's folder.
  EXPECT_EQ(h.value()[0].imageFile, "Vellicor_2025-03-07_09.05.02.bmp");
  EXPECT_EQ(h.value()[0].entryType(), records::ClipboardEntryType::image);
  EXPECT_EQ(h.value()[0].hash, xxh3("BM not decodable"));
  EXPECT_TRUE(QFile::exists(tmp.filePath("Vellicor_2025-03-07_09.05.02.bmp")));

  ClipboardState empty;
  // An image of zero bytes counts as no image, so the entry is plain text without an image file.
  empty.image = QByteArray();
  empty.imageFormat = ClipboardImageFormat::png;
  empty.text = "zero bytes";
  id = addToHistory(services, empty, std::nullopt, context.token());
  settle(id);
  EXPECT_FALSE(h.value()[0].imageFile);
  EXPECT_EQ(h.value()[0].entryType(), records::ClipboardEntryType::text);
}

}  // namespace
}  // namespace vellicor::clipboard
