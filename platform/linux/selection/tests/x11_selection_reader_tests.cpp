// The selection reader against owners of other programs: xclip (a large value comes in INCR
// pieces), an owner that never answers, and one that is replaced while a read waits on it.
#include "selection/x11_selection_reader.h"
#include "testing/wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace vellicor::platform::linux_desktop {
namespace {

using clipboard::ClipboardContent;
using clipboard::ClipboardNotAnswered;
using clipboard::WantedFormat;

QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "x11_selection_reader_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

QList<WantedFormat> text(const QStringList&) {
  return {{{QStringLiteral("UTF8_STRING")}, true}};
}

// Serves `data` as UTF8_STRING until the next copy.
void copyWithXclip(const QByteArray& data) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                        QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
  ASSERT_TRUE(xclip.waitForStarted(5000));
  xclip.write(data);
  xclip.closeWriteChannel();
  ASSERT_TRUE(xclip.waitForFinished(5000));
}

ClipboardContent await(QFuture<ClipboardContent> future, int ms = 10000) {
  testing::waitUntil([&] { return future.isFinished(); }, ms);
  EXPECT_TRUE(future.isFinished());
  return future.result();  // rethrows the read's error
}

struct SelectionReaderTest : ::testing::Test {
  SelectionReaderTest() { app(); }
};

TEST_F(SelectionReaderTest, ReadsTargetsAndALargeValueInPieces) {
  QByteArray large(3 * 1024 * 1024, 'x');
  for (qsizetype i = 0; i < large.size(); i += 4096) {
    large[i] = static_cast<char>('a' + (i / 4096) % 26);
  }
  copyWithXclip(large);
  const auto reader = X11SelectionReader::open();
  ASSERT_NE(reader, nullptr);
  const ClipboardContent content = await(reader->read(text));
  EXPECT_TRUE(content.formats.contains(QStringLiteral("TARGETS")));
  EXPECT_TRUE(content.formats.contains(QStringLiteral("UTF8_STRING")));
  ASSERT_EQ(content.values.value(QStringLiteral("UTF8_STRING")).size(), large.size());
  EXPECT_EQ(content.values.value(QStringLiteral("UTF8_STRING")), large);
}

TEST_F(SelectionReaderTest, ASilentOwnerTimesOutAndAReplacedOneIsReadAfresh) {
  const auto reader = X11SelectionReader::open(400);
  ASSERT_NE(reader, nullptr);
  QProcess silent;
  silent.start(QStringLiteral(SELECTION_OWNER_EXE),
               {QStringLiteral("--text"), QStringLiteral("never read"), QStringLiteral("--never")});
  ASSERT_TRUE(silent.waitForReadyRead(5000));

  QElapsedTimer timer;
  timer.start();
  QFuture<ClipboardContent> unanswered = reader->read(text);
  EXPECT_FALSE(unanswered.isFinished());  // the caller does not wait
  EXPECT_THROW(await(unanswered), ClipboardNotAnswered);
  EXPECT_LT(timer.elapsed(), 3000);

  // Replaced while a read waits on it: the read starts over with the new owner.
  const auto patient = X11SelectionReader::open(5000);
  QFuture<ClipboardContent> pending = patient->read(text);
  testing::spin(300);
  EXPECT_FALSE(pending.isFinished());
  copyWithXclip("the new owner's text");
  EXPECT_EQ(await(pending).values.value(QStringLiteral("UTF8_STRING")), "the new owner's text");
  silent.waitForFinished(3000);  // it lost the clipboard and ended
  EXPECT_EQ(silent.state(), QProcess::NotRunning);
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop
