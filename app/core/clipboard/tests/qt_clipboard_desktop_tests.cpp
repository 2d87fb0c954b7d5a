// The real clipboard under Xvfb: xclip (and a helper owner process) write, the watcher and
// reader capture; entries copied back are read by xclip unchanged.
#include "core/clipboard/clipboard_state_notifier.h"
#include "core/clipboard/qt_clipboard.h"
#include "core/clock/system_clock.h"
#include "core/history/testing/fake_history_persistence.h"
#include "core/logging/logger.h"
#include "core/paste/copy_back.h"
#include "core/runner_api/testing/fake_runner_api.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <xxhash.h>

namespace vellicor::clipboard {
namespace {

using records::ClipboardEntryType;

// One QGuiApplication is made on the first call and kept for every test; argc and argv are static
// because Qt requires them to stay valid for the application object's whole lifetime.
QGuiApplication& app() {
  static int argc = 1;
  static char name[] = "clipboard_desktop_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication instance(argc, argv);
  return instance;
}

template <typename Pred>
bool waitUntil(Pred done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

// Runs xclip on the clipboard selection while this process keeps serving X events.
QByteArray xclip(const QStringList& args, const QByteArray& input = {}) {
  // The wait below pumps events instead of blocking in waitForFinished. When this process owns the
  // clipboard, xclip -o needs an answer from it, and a blocked loop would stall xclip until it
  // timed out.
  QProcess process;
  process.start("xclip", QStringList{"-selection", "clipboard"} + args);
  if (!process.waitForStarted(5000)) {
    ADD_FAILURE() << "xclip did not start";
    return {};
  }
  // A null array means a read. For a write, the input is written and the write channel is closed
  // so that xclip sees end of input.
  if (!input.isNull()) {
    process.write(input);
    process.closeWriteChannel();
  }
  waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
  const QByteArray errors = process.readAllStandardError();
  // Anything on stderr fails the test, even when the exit code is 0.
  if (process.exitCode() != 0 || !errors.isEmpty()) {
    ADD_FAILURE() << "xclip " << args.join(' ').toStdString() << " exited " << process.exitCode()
                  << ": " << errors.toStdString();
  }
  return process.readAllStandardOutput();
}

// Base classes are built before members, so listing this base first creates the QGuiApplication
// before any fixture member, such as QtClipboard, is constructed.
struct WithApp {
  WithApp() { app(); }
};

struct DesktopCapture : WithApp, ::testing::Test {
  QTemporaryDir tmp;
  // Members are initialised in declaration order, so tmp exists before its path is taken here.
  history::FakeHistoryPersistence persistence{tmp.filePath("images")};
  history::HistoryNotifier history{persistence, {}};
  history::ImageStore images;
  runner_api::FakeRunnerApi runner;
  clock::SystemClock clock;
  QtClipboard clipboard;
  // The listener discards each record it receives.
  logging::ScopedRecordListener quiet{[](const logging::LogRecord&) {}};
  // capture is built in SetUp, after every service it refers to exists. As the last member, it is
  // destroyed before all of them.
  std::unique_ptr<ClipboardStateNotifier> capture;

  void SetUp() override {
    capture = std::make_unique<ClipboardStateNotifier>(
        CaptureServices{clipboard, history, persistence, images, runner, clock, [] {
                          // preserveFormatting is switched on; the HTML test expects an html part
                          // in the captured entry.
                          CaptureSettings settings;
                          settings.preserveFormatting = true;
                          return settings;
                        }});
    // The initial read is awaited before watching starts, so content already on the clipboard is
    // taken in before any test records its lastId baseline.
    waitUntil([&] { return capture->initialRead().isFinished(); });
    capture->startWatching();
  }

  // Waits for the history to hold an entry newer than lastId.
  const records::ClipboardEntry* waitForEntry(std::int64_t lastId) {
    const bool added = waitUntil([&] {
      // The newest entry is at index 0. It must have an id above lastId, and capture must not be
      // busy, so the entry and its stored files are complete. The returned pointer stays valid
      // only until history changes.
      return !history.value().isEmpty() && history.value()[0].id > lastId && !capture->busy();
    });
    return added ? &history.value()[0] : nullptr;
  }

  // An empty history gives 0, so any entry with a positive id counts as newer.
  std::int64_t lastId() const { return history.value().isEmpty() ? 0 : history.value()[0].id; }
};

TEST_F(DesktopCapture, PlainTextFromXclip) {
  const std::int64_t before = lastId();
  xclip({"-i"}, "hello from xclip");
  const auto* entry = waitForEntry(before);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text, "hello from xclip");
  EXPECT_FALSE(entry->html);
  EXPECT_EQ(entry->entryType(), ClipboardEntryType::text);
  EXPECT_EQ(entry->appName, "Editor");
  // Capture's current state refers to the history entry it just added.
  EXPECT_EQ(capture->value().historyId, entry->id);
}

TEST_F(DesktopCapture, HtmlWithTextFromAnotherApplication) {
  const std::int64_t before = lastId();
  QProcess owner;
  owner.start(CLIPBOARD_OWNER, {"--text", "bold words", "--html", "<b>bold</b> words"});
  // The test goes on only after the helper writes to its stdout, waiting up to 10 s.
  ASSERT_TRUE(owner.waitForReadyRead(10000));
  const auto* entry = waitForEntry(before);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text, "bold words");
  ASSERT_TRUE(entry->html);
  EXPECT_TRUE(entry->html->contains("<b>bold</b> words"));
  // The hash covers only the 10 bytes of the plain text, not the HTML. It is cast because the
  // field is signed.
  EXPECT_EQ(entry->hash, static_cast<std::int64_t>(XXH3_64bits("bold words", 10)));
  // Stopping the helper keeps it from owning the clipboard during later tests.
  owner.terminate();
  owner.waitForFinished(5000);
}

TEST_F(DesktopCapture, PngImageFromXclip) {
  // A 4×3 blue image is encoded to PNG in memory; these exact bytes are what xclip offers as
  // image/png.
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  const std::int64_t before = lastId();
  xclip({"-i", "-t", "image/png"}, png);
  const auto* entry = waitForEntry(before);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->entryType(), ClipboardEntryType::image);
  ASSERT_TRUE(entry->imageFile);
  EXPECT_TRUE(entry->imageFile->endsWith(".png"));
  QFile file(*entry->storedImagePath(persistence.imagesDir()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The stored file must match the offered PNG byte for byte, so no re-encoding happened.
  EXPECT_EQ(file.readAll(), png);
  EXPECT_EQ(entry->hash, static_cast<std::int64_t>(XXH3_64bits(png.constData(), png.size())));
}

TEST_F(DesktopCapture, UriListFromXclip) {
  const QString folder = tmp.filePath("a folder");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = tmp.filePath("note.txt");
  // text/uri-list lines end in CR LF. The space in "a folder" is percent-encoded by toEncoded.
  // note.txt is never created, yet it is expected back as a non-directory entry.
  const QByteArray list = QUrl::fromLocalFile(folder).toEncoded() + "\r\n" +
                          QUrl::fromLocalFile(file).toEncoded() + "\r\n";
  const std::int64_t before = lastId();
  xclip({"-i", "-t", "text/uri-list"}, list);
  const auto* entry = waitForEntry(before);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->entryType(), ClipboardEntryType::files);
  ASSERT_EQ(entry->files.size(), 2);
  // Paths come back decoded, with the space restored.
  EXPECT_EQ(entry->files[0].path, folder);
  EXPECT_TRUE(entry->files[0].isDirectory);
  EXPECT_EQ(entry->files[1].path, file);
  EXPECT_FALSE(entry->files[1].isDirectory);
}

TEST_F(DesktopCapture, EntriesCopiedBackReadUnchanged) {
  // The copy-back services get the images folder from persistence, and the last callback always
  // answers true.
  paste::CopyBackServices copyBack{clipboard, runner, [&] { return persistence.imagesDir(); },
                                   [] { return true; }};
  history::Lifetime lifetime;
  records::ClipboardEntry text;
  text.id = 100;
  // Non-ASCII UTF-8 sequences and an embedded newline check that multi-byte text and line breaks
  // survive the round trip.
  text.text = QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80 line\nnext");
  // The HTML differs from the text, so the text/html read shows that flavour was offered
  // separately.
  text.html = "<i>cafe</i>";
  text.timestamp = QDateTime::currentDateTimeUtc();
  QFuture<bool> copied = paste::copyEntryToClipboard(text, copyBack, lifetime.token());
  // A text copy must already be finished when copyEntryToClipboard returns.
  ASSERT_TRUE(copied.isFinished() && copied.result());
  // This process now owns the clipboard, so this read depends on xclip() pumping events while it
  // waits.
  EXPECT_EQ(QString::fromUtf8(xclip({"-o", "-t", "UTF8_STRING"})), *text.text);
  EXPECT_TRUE(QString::fromUtf8(xclip({"-o", "-t", "text/html"})).contains("<i>cafe</i>"));

  records::ClipboardEntry files;
  files.id = 101;
  files.files = {{"/tmp/with space.txt", false}, {"/tmp/b", true}};
  files.timestamp = text.timestamp;
  copied = paste::copyEntryToClipboard(files, copyBack, lifetime.token());
  ASSERT_TRUE(copied.isFinished() && copied.result());
  const QString uris = QString::fromUtf8(xclip({"-o", "-t", "text/uri-list"}));
  // Splitting on any run of CR and LF, and dropping empty parts, accepts either line ending. The
  // space is expected percent-encoded.
  EXPECT_EQ(uris.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts),
            (QStringList{"file:///tmp/with%20space.txt", "file:///tmp/b"}));

  // Capture sees our own copies too: the files are the newest entry.
  ASSERT_TRUE(waitUntil([&] {
    return !history.value().isEmpty() && history.value()[0].hasFiles() && !capture->busy();
  }));
  EXPECT_EQ(history.value()[0].filePaths(), (QStringList{"/tmp/with space.txt", "/tmp/b"}));
}

}  // namespace
}  // namespace vellicor::clipboard
