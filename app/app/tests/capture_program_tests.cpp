// Capture in the real vellicor (openbox, xclip and owners of other programs): what is on the
// clipboard at start, owners that answer late or never while the program keeps answering
// keys, an owner that changes its text and image faster than they can be read, and an image
// put back on the clipboard by the program itself.
#include "core/records/clipboard_entry.h"
#include "stored_history.h"
#include "vellicor_program.h"
#include "x11_windows.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <memory>

namespace vellicor::app {
namespace {

using records::ClipboardEntry;

bool copyWithXclip(const QByteArray& data, const QString& type) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                        QStringLiteral("-t"), type});
  if (!xclip.waitForStarted(5000)) {
    return false;
  }
  xclip.write(data);
  // Closing the write channel gives xclip the end of its input; until then it keeps reading, and
  // the wait for it to finish would run out after five seconds.
  xclip.closeWriteChannel();
  // True only when xclip started within five seconds, then ended within five seconds with exit
  // code 0; a start or finish that times out, or any other exit code, gives false.
  return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
}

// A 24×16 image filled with one colour and encoded as PNG into memory; each test compares the
// bytes a stored image file holds with the bytes it put on the clipboard.
QByteArray pngBytes(QColor colour) {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

QList<ClipboardEntry> storedHistory(const QString& dataHome) {
  // Opened once the program has ended, on the same data home; the list is read even when the box
  // fell back to memory, after recording that as a failure. Index 0 is the newest entry, as the
  // tests below expect.
  const StoredHistory stored(dataHome);
  EXPECT_FALSE(stored->inMemoryMode()) << "the history box did not open";
  return stored->initialHistory();
}

// No notifications over the cards.
const QString kQuiet = QStringLiteral(", \"show_notifications\": {\"bool\": false}");

// File names in the support folder's images folder; their count shows whether putting an image
// back wrote a second file.
QStringList imageFiles(const Program& program) {
  return QDir(QDir(program.supportDir()).filePath(QStringLiteral("images"))).entryList(QDir::Files);
}

class CaptureProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // One connection for the whole test, through which every look at the pop-up's window state
    // goes.
    x11_ = runner::x11::X11Connection::open();
    ASSERT_NE(x11_, nullptr);
  }

  bool popupViewable() { return popupBox(*x11_).viewable; }

  qsizetype captures(Program& program) {
    program.waitForOutput(QStringLiteral("\n"), 0);
    // Each "Clipboard state:" line in the collected output stands for one snapshot, so the count
    // covers every start of this program so far.
    return program.output().count(QStringLiteral("[ClipboardInfo] Clipboard state:"));
  }
  // Waits until the program has taken `count` snapshots in all.
  bool waitForCaptures(Program& program, qsizetype count, int ms = 15000) {
    return program.waitForOutputs(QStringLiteral("[ClipboardInfo] Clipboard state:"), count, ms);
  }
  // Waits until no snapshot was taken for `quietMs`.
  void waitForQuiet(Program& program, int quietMs = 1200) {
    // Starting at -1 makes the first poll count as a change and restart the timer. The wait ends
    // once the count has stayed the same for `quietMs`; after 30 s it gives up without a report.
    // Example: snapshots at 0 and 300 ms with `quietMs` 800 end the wait at about 1100 ms.
    qsizetype last = -1;
    QElapsedTimer still;
    still.start();
    waitUntil(
        [&] {
          const qsizetype now = captures(program);
          if (now != last) {
            last = now;
            still.restart();
          }
          return still.elapsed() >= quietMs;
        },
        30000);
  }

  // The show hotkey slides the pop-up in, a search takes typed keys, Escape closes it and
  // Escape hides the pop-up: each step within `ms`.
  void showSearchAndHide(int ms) {
    // The pop-up must be hidden on entry, or the hotkey could not be seen to show it.
    ASSERT_FALSE(popupViewable());
    QElapsedTimer shown;
    shown.start();
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+shift+c")});
    ASSERT_TRUE(waitUntil([&] { return popupViewable(); }, ms)) << "the show hotkey went unheard";
    std::printf("show hotkey -> pop-up: %lld ms\n", static_cast<long long>(shown.elapsed()));
    // Half a second for the shown pop-up before keys are typed into it, and again after hiding so
    // the next step starts from a settled window.
    spin(500);
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                    QStringLiteral("30"), QStringLiteral("nomatch")});
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !popupViewable(); }, ms)) << "Escape went unheard";
    spin(500);
  }

  std::unique_ptr<runner::x11::X11Connection> x11_;
};

TEST_F(CaptureProgram, WhatIsOnTheClipboardAtStartIsTheNewestEntryOnce) {
  const QByteArray png = pngBytes(QColor(0x30, 0x90, 0x50));
  const struct {
    const char* name;
    QByteArray data;
    const char* type;
    QStringList arguments;
  } cases[] = {
      {"text", "on the clipboard before the start", "UTF8_STRING", {}},
      {"image", png, "image/png", {}},
      {"text, started at login", "there at login", "UTF8_STRING", {QStringLiteral("/startup")}},
  };
  // Each case gets a fresh program and data home, so the entries of one case never reach another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program program;
    // A history with an older entry first, itself there at a start.
    ASSERT_TRUE(copyWithXclip("an older entry", QStringLiteral("UTF8_STRING")));
    program.start(c.arguments);
    ASSERT_TRUE(program.waitForOutput(QStringLiteral("Start-up complete")));
    ASSERT_TRUE(waitForCaptures(program, 1)) << program.output().toStdString();
    EXPECT_EQ(program.terminate(), 0);

    ASSERT_TRUE(copyWithXclip(c.data, QString::fromLatin1(c.type)));
    program.start(c.arguments);
    // The output is kept across starts, so the second start is the second "Start-up complete", and
    // its capture the second snapshot.
    ASSERT_TRUE(program.waitForOutputs(QStringLiteral("Start-up complete"), 2));
    ASSERT_TRUE(waitForCaptures(program, 2)) << program.output().toStdString();
    // Without this quiet wait, a late extra snapshot could land after the count of exactly two
    // below.
    waitForQuiet(program, 800);
    EXPECT_EQ(program.terminate(), 0);
    EXPECT_EQ(program.output().count(QStringLiteral("[ClipboardInfo] Clipboard state:")), 2)
        << program.output().toStdString();

    const QList<ClipboardEntry> stored = storedHistory(program.dataHome());
    ASSERT_EQ(stored.size(), 2) << program.output().toStdString();
    // The image case is checked through the file the newest entry names; the text cases through
    // its text as UTF-8.
    if (QByteArray(c.type) == "image/png") {
      ASSERT_TRUE(stored[0].imageFile.has_value());
      QFile file(
          QDir(QDir(program.supportDir()).filePath("images")).filePath(*stored[0].imageFile));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), png);
    } else {
      EXPECT_EQ(stored[0].text.value_or(QString()).toUtf8(), c.data);
    }
    EXPECT_EQ(stored[1].text, QStringLiteral("an older entry"));
  }
}

TEST_F(CaptureProgram, SlowAndSilentOwnersNeitherFreezeTheProgramNorLoseTheNextCopy) {
  ASSERT_TRUE(copyWithXclip("there at the start", QStringLiteral("UTF8_STRING")));
  Program program;
  program.start({QStringLiteral("/startup")});
  ASSERT_TRUE(program.waitForOutput(QStringLiteral("Start-up complete")));
  ASSERT_TRUE(program.waitForOutput(QStringLiteral("Registered hotkey: ")))
      << program.output().toStdString();
  ASSERT_TRUE(waitForCaptures(program, 1)) << program.output().toStdString();
  // The baseline `seen` is read after a pause, so a snapshot still arriving from the start is not
  // counted as the slow owner's.
  spin(500);
  qsizetype seen = captures(program);

  // Answers each request a second late: the read takes a few seconds and gets the text.
  {
    Helper owner(QStringLiteral(SELECTION_OWNER_EXE),
                 {QStringLiteral("--text"), QStringLiteral("from a slow owner"),
                  QStringLiteral("--delay-ms"), QStringLiteral("1000")},
                 QStringLiteral("ready"));
    // The hotkey, typing and Escapes run while the clipboard read waits on the owner, so a frozen
    // program fails here and not at the capture.
    showSearchAndHide(1500);
    ASSERT_TRUE(waitForCaptures(program, seen + 1, 20000)) << program.output().toStdString();
    seen = captures(program);
  }
  EXPECT_FALSE(program.output().contains(QStringLiteral("Failed to read clipboard")));

  // Six seconds late, and never: each read is given up with one warning.
  int warnings = 0;
  for (const QStringList& how : {QStringList{QStringLiteral("--delay-ms"), QStringLiteral("6000")},
                                 QStringList{QStringLiteral("--never")}}) {
    SCOPED_TRACE(how.join(' ').toStdString());
    Helper owner(QStringLiteral(SELECTION_OWNER_EXE),
                 QStringList{QStringLiteral("--text"), QStringLiteral("never read")} + how,
                 QStringLiteral("ready"));
    showSearchAndHide(1500);
    // The warning count is cumulative over both owners: the first must give one warning in all,
    // the second two.
    ++warnings;
    ASSERT_TRUE(program.waitForOutputs(QStringLiteral("[ClipboardInfo] Failed to read clipboard"),
                                       warnings, 20000))
        << program.output().toStdString();
    spin(300);
  }
  // The next copy is captured as usual.
  ASSERT_TRUE(copyWithXclip("after the silent owner", QStringLiteral("UTF8_STRING")));
  ASSERT_TRUE(waitForCaptures(program, seen + 1, 10000)) << program.output().toStdString();
  waitForQuiet(program, 800);
  const QString log = program.output();
  // Exactly two: the slow owner's read, though answered only after a second, must not have given a
  // warning.
  EXPECT_EQ(log.count(QStringLiteral("Failed to read clipboard")), 2) << log.toStdString();
  EXPECT_EQ(program.terminate(), 0);

  const QList<ClipboardEntry> stored = storedHistory(program.dataHome());
  // Three entries, newest first; neither "never read" owner left one.
  ASSERT_EQ(stored.size(), 3) << log.toStdString();
  EXPECT_EQ(stored[0].text, QStringLiteral("after the silent owner"));
  EXPECT_EQ(stored[1].text, QStringLiteral("from a slow owner"));
  EXPECT_EQ(stored[2].text, QStringLiteral("there at the start"));
}

TEST_F(CaptureProgram, AnOwnerChangingFasterThanItIsReadKeepsEachEntrysTextAndImageTogether) {
  ASSERT_TRUE(copyWithXclip("there at the start", QStringLiteral("UTF8_STRING")));
  Program program(kQuiet);
  program.start({QStringLiteral("/startup")});
  ASSERT_TRUE(program.waitForOutput(QStringLiteral("Start-up complete")));
  spin(500);
  {
    // 200 changes 10 ms apart, each pairing "burst-i" with image bytes "PNG-burst-i".
    Helper owner(QStringLiteral(SELECTION_OWNER_EXE),
                 {QStringLiteral("--burst"), QStringLiteral("200"), QStringLiteral("--interval-ms"),
                  QStringLiteral("10")},
                 QStringLiteral("ready"));
    ASSERT_TRUE(owner.waitForLine(QStringLiteral("done"), 20000));
    // The quiet wait runs while the owner still holds the clipboard, so reads of its last change
    // can end before it goes.
    waitForQuiet(program);
  }
  EXPECT_EQ(program.terminate(), 0);

  const QList<ClipboardEntry> stored = storedHistory(program.dataHome());
  ASSERT_FALSE(stored.isEmpty());
  std::printf("entries from 200 changes: %lld\n", static_cast<long long>(stored.size()));
  const QDir images(QDir(program.supportDir()).filePath(QStringLiteral("images")));
  int mixed = 0;
  for (const ClipboardEntry& entry : stored) {
    const QString text = entry.text.value_or(QString());
    if (text == QStringLiteral("there at the start")) {
      continue;
    }
    // An entry with no image file looks for a file named "none", which fails to open and leaves an
    // empty image. That counts as mixed, as does any other image: "burst-17" must come with
    // "PNG-burst-17".
    QFile file(images.filePath(entry.imageFile.value_or(QStringLiteral("none"))));
    const QByteArray image = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (image != "PNG-" + text.toUtf8()) {
      ++mixed;
      ADD_FAILURE() << "text " << text.toStdString() << " stored with image "
                    << image.left(40).toStdString();
    }
  }
  // How many of the 200 changes became entries is only printed, not checked; only pairs that came
  // apart fail.
  EXPECT_EQ(mixed, 0);
  // What stayed on the clipboard is the newest entry.
  EXPECT_EQ(stored[0].text, QStringLiteral("burst-199"));
}

TEST_F(CaptureProgram, AnImagePutBackByThePasteHotkeyOrAClickMovesItsEntryWithoutANewFile) {
  ASSERT_TRUE(copyWithXclip("a text over the image", QStringLiteral("UTF8_STRING")));
  Program program(kQuiet);
  program.start();
  ASSERT_TRUE(program.waitForOutput(QStringLiteral("First frame")));
  ASSERT_TRUE(program.waitForOutput(QStringLiteral("Registered hotkey: ")));
  ASSERT_TRUE(waitUntil([&] { return popupViewable(); }, 5000));
  ASSERT_TRUE(waitForCaptures(program, 1)) << program.output().toStdString();
  run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitUntil([&] { return !popupViewable(); }, 3000));
  ASSERT_TRUE(copyWithXclip(pngBytes(QColor(0xc0, 0x40, 0x20)), QStringLiteral("image/png")));
  ASSERT_TRUE(waitForCaptures(program, 2)) << program.output().toStdString();
  ASSERT_TRUE(copyWithXclip("a text over the image", QStringLiteral("UTF8_STRING")));
  ASSERT_TRUE(waitForCaptures(program, 3)) << program.output().toStdString();
  // Text, image, then the same text again: a single image file, and the repeated text is the third
  // snapshot.
  ASSERT_EQ(imageFiles(program).size(), 1);

  // The paste hotkey pastes the entry after the clipboard's: the image.
  run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl+shift+v")});
  const bool pasted = waitForCaptures(program, 4);
  run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("ctrl+shift+v")});
  ASSERT_TRUE(pasted) << program.output().toStdString();
  waitForQuiet(program, 800);
  // Putting the image back must reuse its stored file, not write a new one.
  EXPECT_EQ(imageFiles(program).size(), 1);
  QList<ClipboardEntry> stored;
  {
    EXPECT_EQ(program.terminate(), 0);
    stored = storedHistory(program.dataHome());
    // Two entries: the image moved to the top and the text below it, with no duplicate of either.
    ASSERT_EQ(stored.size(), 2) << program.output().toStdString();
    EXPECT_TRUE(stored[0].imageFile.has_value()) << "the image is not back on top";
  }

  // The text on top again, then a click on the image's card (the second) copies it back.
  program.start();
  ASSERT_TRUE(program.waitForOutputs(QStringLiteral("First frame"), 2));
  ASSERT_TRUE(waitUntil([&] { return popupViewable(); }, 5000));
  ASSERT_TRUE(copyWithXclip("a text over the image", QStringLiteral("UTF8_STRING")));
  ASSERT_TRUE(waitForCaptures(program, 5)) << program.output().toStdString();
  // A pause before reading the pop-up's box, so the cards are laid out before the click.
  spin(1200);
  const WindowBox popup = popupBox(*x11_);
  // The click point is taken relative to the pop-up's box, so it follows wherever the window
  // manager placed the window.
  run(QStringLiteral("xdotool"),
      {QStringLiteral("mousemove"), QString::number(popup.x + 40), QString::number(popup.y + 290)});
  run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
  // The sixth snapshot is the program's own copy of the clicked image back to the clipboard.
  ASSERT_TRUE(waitForCaptures(program, 6)) << program.output().toStdString();
  waitForQuiet(program, 800);
  EXPECT_EQ(imageFiles(program).size(), 1);
  EXPECT_EQ(program.terminate(), 0);
  stored = storedHistory(program.dataHome());
  ASSERT_EQ(stored.size(), 2) << program.output().toStdString();
  EXPECT_TRUE(stored[0].imageFile.has_value()) << "the clicked image is not on top";
  EXPECT_EQ(stored[1].text, QStringLiteral("a text over the image"));
}

}  // namespace
}  // namespace vellicor::app
