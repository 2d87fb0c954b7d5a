/*
 * Tests pickPreviousEntry as a table, then runs both hotkeys and copyEntryToClipboard end to end.
 * The setup is a fake clipboard, the real capture notifier watching it, a history notifier over
 * fake persistence, and a fake runner that counts pastes. Every board.setText is captured into the
 * history, so history order follows the copies and a pasted entry moves to the top. settle pumps
 * events until a future finishes, so a test can read the results right after a press.
 */
#include "core/clipboard/clipboard_state_notifier.h"
#include "core/clipboard/testing/fake_clipboard.h"
#include "core/clock/testing/fake_clock.h"
#include "core/history/testing/fake_history_persistence.h"
#include "core/logging/logger.h"
#include "core/paste/copy_back.h"
#include "core/paste/paste_hotkeys.h"
#include "core/runner_api/testing/fake_runner_api.h"

#include <QCoreApplication>

#include <QFileInfo>

#include <gtest/gtest.h>

namespace vellicor::paste {
namespace {

using clipboard::ClipboardWriteItem;
using records::ClipboardEntry;

// A single QCoreApplication for the binary; the statics keep argc and argv alive as long as it
// lives.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "paste_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Pumps events until f finishes, giving up after 100 passes, then pumps once more so continuations
// queued by the finish also run.
template <typename T>
void settle(const QFuture<T>& f) {
  for (int i = 0; i < 100 && !f.isFinished(); ++i) {
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
}

ClipboardEntry named(std::int64_t id, const QString& text) {
  ClipboardEntry e;
  e.id = id;
  e.text = text;
  e.timestamp = QDateTime::currentDateTimeUtc();
  return e;
}

TEST(PickPreviousEntry, Table) {
  const history::HistoryList abc = {named(3, "A"), named(2, "B"), named(1, "C")};
  const struct {
    std::optional<std::int64_t> clipboardId;
    const char* expected;
  } cases[] = {{3, "B"}, {1, "B"}, {std::nullopt, "B"}, {99, "B"}, {2, "C"}};
  for (const auto& c : cases) {
    EXPECT_EQ(*pickPreviousEntry(abc, c.clipboardId).entry.text, c.expected);
  }
  EXPECT_EQ(*pickPreviousEntry({named(3, "A")}, 3).entry.text, "A");
  EXPECT_THROW(pickPreviousEntry({}, std::nullopt), std::invalid_argument);
}

// The whole road: the hotkeys copy through the (fake) clipboard, capture sees each change and
// moves the pasted entry to the top, and the runner counts the pastes.
struct PasteTest : ::testing::Test {
  PasteTest() { app(); }

  clipboard::FakeClipboard board;
  history::FakeHistoryPersistence persistence{"/images"};
  history::HistoryNotifier history{
      persistence, {}, {[](const QString&) { return false; }, [](const QString&) {}}};
  history::ImageStore images;
  runner_api::FakeRunnerApi runner;
  clock::FakeClock clock;
  bool mounted = true;
  bool preserve = true;
  QStringList errors;
  // Only the first six fields are set, so handOffImage returns the stored path unchanged and
  // releaseImage does nothing.
  CopyBackServices copyBack{board,
                            runner,
                            [] { return QString("/images"); },
                            [this] { return preserve; },
                            [this] { return mounted; },
                            [this](const QString& m) { errors.append(m); }};
  history::Lifetime lifetime;
  logging::ScopedRecordListener quiet{[](const logging::LogRecord&) {}};
  std::unique_ptr<clipboard::ClipboardStateNotifier> capture;
  std::unique_ptr<PasteHotkeys> hotkeys;

  // Capture reads the clipboard once before watching starts, so later setText calls arrive as
  // changes. The hotkeys copy through copyBack using the fixture's lifetime token.
  void SetUp() override {
    capture = std::make_unique<clipboard::ClipboardStateNotifier>(
        clipboard::CaptureServices{board, history, persistence, images, runner, clock,
                                   [] { return clipboard::CaptureSettings{}; }});
    settle(capture->initialRead());
    capture->startWatching();
    hotkeys = std::make_unique<PasteHotkeys>(
        PasteHotkeys::Services{history, *capture, runner,
                               [this](const ClipboardEntry& e) {
                                 return copyEntryToClipboard(e, copyBack, lifetime.token());
                               },
                               [this] { return mounted; }});
  }

  QString clipboardText() const { return board.content.plainText; }

  QStringList texts() const {
    QStringList out;
    for (const auto& e : history.value()) {
      // A dash stands for an entry without text.
      out.append(e.text.value_or("-"));
    }
    return out;
  }

  void press(QFuture<void> f) { settle(f); }
};

TEST_F(PasteTest, PreviousPastesTheEntryBehindTheClipboard) {
  // With an empty history the press returns before any copy or paste.
  press(hotkeys->handlePastePreviousHotkey());  // empty history: nothing
  EXPECT_EQ(runner.pasteCount, 0);
  board.setText("C");
  board.setText("B");
  board.setText("A");
  ASSERT_EQ(texts(), (QStringList{"A", "B", "C"}));
  press(hotkeys->handlePastePreviousHotkey());
  EXPECT_EQ(clipboardText(), "B");
  EXPECT_EQ(runner.pasteCount, 1);
  EXPECT_EQ(texts(), (QStringList{"B", "A", "C"}));  // captured as a re-copy
  // B is now on the clipboard and at the top, so the entry behind it is A.
  press(hotkeys->handlePastePreviousHotkey());
  EXPECT_EQ(clipboardText(), "A");

  // Unmounted, the press returns at once, so the count stays at 2.
  mounted = false;
  press(hotkeys->handlePastePreviousHotkey());
  EXPECT_EQ(runner.pasteCount, 2);
}

// "secret" sits behind "wanted", so paste previous tries to write it, fails, and the error reaches
// the snack bar list.
TEST_F(PasteTest, FailedCopyNeverPastes) {
  board.setText("secret");
  board.setText("wanted");
  board.failWrites = true;
  press(hotkeys->handlePastePreviousHotkey());
  EXPECT_EQ(runner.pasteCount, 0);
  EXPECT_EQ(errors, QStringList{"cannot open clipboard"});
  press(hotkeys->handlePasteSequentialHotkey());  // first press pastes the clipboard as it is
  // This press continues the run, but its copy fails, so the count stays at 1.
  press(hotkeys->handlePasteSequentialHotkey());
  EXPECT_EQ(runner.pasteCount, 1);
  board.failWrites = false;
  // The failed copy did not run then(), so the run still points at "secret" and this press pastes
  // it.
  press(hotkeys->handlePasteSequentialHotkey());  // the run did not move on
  EXPECT_EQ(clipboardText(), "secret");
  EXPECT_NE(hotkeys->sequenceNextId(), std::nullopt);
  EXPECT_EQ(runner.pasteCount, 2);
}

TEST_F(PasteTest, SequentialWalksTheHistoryAndWraps) {
  board.setText("C");
  board.setText("B");
  board.setText("A");
  QStringList pasted;
  // Starting with A on the clipboard, the first press pastes A as it is. The next presses copy B
  // and then C, and each copy moves its entry to the top.
  for (int i = 0; i < 4; ++i) {
    press(hotkeys->handlePasteSequentialHotkey());
    pasted.append(clipboardText());
  }
  // After C the run wraps to the entry on top when C was pressed: B, moved there by its paste.
  EXPECT_EQ(pasted, (QStringList{"A", "B", "C", "B"}));
  EXPECT_EQ(runner.pasteCount, 4);

  // Something new between presses: pasted as it is, the run restarts behind it.
  board.setText("new");
  press(hotkeys->handlePasteSequentialHotkey());
  EXPECT_EQ(clipboardText(), "new");
  // The new entry sits at index 0, so the run goes on with the entry at index 1.
  EXPECT_EQ(hotkeys->sequenceNextId(), history.value()[1].id);
  press(hotkeys->handlePasteSequentialHotkey());
  // That entry was pasted and captured again, so it is now at index 0.
  EXPECT_EQ(clipboardText(), *history.value()[0].text);
  EXPECT_EQ(runner.pasteCount, 6);
}

TEST_F(PasteTest, SequentialAfterTheNextEntryWasDeletedPastesTheNewest) {
  board.setText("C");
  board.setText("B");
  board.setText("A");
  press(hotkeys->handlePasteSequentialHotkey());
  ASSERT_TRUE(hotkeys->sequenceNextId());
  // With the remembered next entry deleted, the continued run cannot find it and falls back to
  // index 0, the newest entry, A.
  settle(history.dispatch(history::DeleteEntryAction{*hotkeys->sequenceNextId()}));
  press(hotkeys->handlePasteSequentialHotkey());
  EXPECT_EQ(clipboardText(), "A");
}

// After a run starts on "x", the history and clipboard are emptied. The next press has no hash and
// no history, so the run is forgotten and nothing more is pasted.
TEST_F(PasteTest, SequentialOnEmptyClipboardAndHistoryForgetsTheRun) {
  board.setText("x");
  press(hotkeys->handlePasteSequentialHotkey());
  EXPECT_TRUE(hotkeys->sequenceHash());
  settle(
      history.dispatch(history::RemoveEntriesAction{[](const ClipboardEntry&) { return true; }}));
  board.writeItems({});
  press(hotkeys->handlePasteSequentialHotkey());
  EXPECT_FALSE(hotkeys->sequenceHash());
  EXPECT_FALSE(hotkeys->sequenceNextId());
  EXPECT_EQ(runner.pasteCount, 1);
}

// An empty clipboard never continues a run, so the first press copies the newest entry, A, and
// remembers B as next. A's copy becomes the run's hash, so the second press continues to B.
TEST_F(PasteTest, SequentialOnEmptyClipboardPastesTheNewest) {
  board.setText("B");
  board.setText("A");
  board.writeItems({});
  press(hotkeys->handlePasteSequentialHotkey());
  EXPECT_EQ(clipboardText(), "A");
  press(hotkeys->handlePasteSequentialHotkey());
  EXPECT_EQ(clipboardText(), "B");
}

TEST_F(PasteTest, SimulatePasteFailureIsLogged) {
  QStringList lines;
  // Collects only HotkeyHelper records, each as its message and error joined by a slash.
  logging::ScopedRecordListener listen([&](const logging::LogRecord& r) {
    if (r.loggerName == "HotkeyHelper") {
      lines.append(r.message + " / " + r.error.value_or(""));
    }
  });
  runner.failSimulatePaste = true;
  press(hotkeys->requestSimulatePaste());
  EXPECT_EQ(lines, QStringList{"Failed to simulate paste / simulatePaste failed"});
}

struct CopyBackTest : PasteTest {
  // Copies straight through copyEntryToClipboard without the hotkeys and reads the result once the
  // future has settled.
  bool copy(const ClipboardEntry& e) {
    QFuture<bool> f = copyEntryToClipboard(e, copyBack, lifetime.token());
    settle(f);
    return f.result();
  }
};

TEST_F(CopyBackTest, WritesEachKindAsCaptured) {
  ClipboardEntry files = named(1, "ignored");
  // Files take precedence over the text. The space becomes %20 and the directory gets no trailing
  // slash.
  files.files = {{"/tmp/a b.txt", false}, {"/tmp/dir", true}};
  EXPECT_TRUE(copy(files));
  const QList<ClipboardWriteItem> fileItems = {{.fileUri = "file:///tmp/a%20b.txt"},
                                               {.fileUri = "file:///tmp/dir"}};
  EXPECT_EQ(board.writes.last(), fileItems);

  ClipboardEntry html = named(2, "bold");
  html.html = "<b>bold</b>";
  EXPECT_TRUE(copy(html));
  const QList<ClipboardWriteItem> withHtml = {{.plainText = "bold", .html = "<b>bold</b>"}};
  EXPECT_EQ(board.writes.last(), withHtml);
  // With formatting not preserved, only the plain text is written.
  preserve = false;
  EXPECT_TRUE(copy(html));
  const QList<ClipboardWriteItem> plain = {{.plainText = "bold"}};
  EXPECT_EQ(board.writes.last(), plain);

  ClipboardEntry onlyHtml = named(3, "");
  onlyHtml.text.reset();
  onlyHtml.html = "<i>x</i>";
  const auto writes = board.writes.size();
  // An entry with HTML but no plain text writes nothing and gives false.
  EXPECT_FALSE(copy(onlyHtml));
  EXPECT_EQ(board.writes.size(), writes);
}

TEST_F(CopyBackTest, ImagesGoThroughTheRunner) {
  ClipboardEntry image = named(4, "");
  image.text.reset();
  image.imageFile = "p.png";
  EXPECT_TRUE(copy(image));
  EXPECT_EQ(runner.copiedImages, QStringList{"/images/p.png"});
  // A runner answering false gives false without an error. A throwing runner gives false and shows
  // its error. A name going up a directory fails before the runner is asked, so only three images
  // reached it.
  runner.copyImageReply = false;
  EXPECT_FALSE(copy(image));
  runner.failCopyImage = true;
  EXPECT_FALSE(copy(image));
  EXPECT_EQ(errors, QStringList{"copyImage failed"});
  image.imageFile = "../outside.png";
  EXPECT_FALSE(copy(image));
  EXPECT_EQ(runner.copiedImages.size(), 3);
}

// An encrypted image file is not readable by the runner: it gets the private decrypted copy,
// which is released once the runner has answered (it holds the file open), also on failure.
TEST_F(CopyBackTest, AnEncryptedImageGoesAsAHandedOffCopyThatIsReleased) {
  QStringList released;
  copyBack.handOffImage = [](const QString& path) {
    if (path.endsWith("lost.png")) {
      throw std::runtime_error("Cannot read " + path.toStdString());
    }
    return "/run/user/1/vellicor/handoff/" + QFileInfo(path).fileName();
  };
  copyBack.releaseImage = [&](const QString& path) { released.append(path); };
  ClipboardEntry image = named(4, "");
  image.text.reset();
  image.imageFile = "p.png";
  // Both the successful copy and the failing one release the handed-off copy, once each.
  EXPECT_TRUE(copy(image));
  EXPECT_EQ(runner.copiedImages, QStringList{"/run/user/1/vellicor/handoff/p.png"});
  EXPECT_EQ(released, QStringList{"/run/user/1/vellicor/handoff/p.png"});
  runner.failCopyImage = true;
  EXPECT_FALSE(copy(image));
  EXPECT_EQ(released.size(), 2);

  image.imageFile = "lost.png";
  // A handOffImage that throws stops before the runner is asked, and its message is shown.
  EXPECT_FALSE(copy(image));
  EXPECT_EQ(runner.copiedImages.size(), 2);  // the runner was not asked
  EXPECT_EQ(errors.last(), "Cannot read /images/lost.png");
}

// Only the failure made while mounted reaches the error list.
TEST_F(CopyBackTest, ErrorsShowOnlyWhileMounted) {
  board.failWrites = true;
  EXPECT_FALSE(copy(named(5, "t")));
  mounted = false;
  EXPECT_FALSE(copy(named(5, "t")));
  EXPECT_EQ(errors, QStringList{"cannot open clipboard"});
}

}  // namespace
}  // namespace vellicor::paste
