// The selection reader against owners of other programs: xclip (a large value comes in INCR
// pieces), an owner that never answers, one that is replaced while a read waits on it, and
// values larger than the reader takes.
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
  // The copy that serves the clipboard runs on in the background and may not hold it yet.
  testing::waitUntil(
      [&] {
        QProcess targets;
        targets.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                QStringLiteral("TARGETS")});
        return targets.waitForFinished(1000) && targets.exitCode() == 0 &&
               targets.readAllStandardOutput().contains("UTF8_STRING");
      },
      5000);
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

// The owner helper holding the clipboard with `text`, once it holds it.
std::unique_ptr<QProcess> ownWithHelper(const QString& text) {
  auto owner = std::make_unique<QProcess>();
  owner->start(QStringLiteral(SELECTION_OWNER_EXE), {QStringLiteral("--text"), text});
  EXPECT_TRUE(owner->waitForReadyRead(5000));
  return owner;
}

TEST_F(SelectionReaderTest, TakesNoMoreThanTheBoundOfAValue) {
  const qsizetype mib = 1024 * 1024;
  QByteArray large(3 * mib, 'x');
  for (qsizetype i = 0; i < large.size(); i += 4096) {
    large[i] = static_cast<char>('a' + (i / 4096) % 26);
  }
  const QByteArray direct(5000, 'd');  // small enough to be sent in one property
  struct Case {
    const char* name;
    bool incr;  // served by xclip in pieces, else by the owner helper at once
    QByteArray value;
    qsizetype bound;
    bool cut;
  };
  const Case cases[] = {
      {"in pieces, three times the bound", true, large, mib, true},
      {"in pieces, exactly the bound", true, large.left(mib), mib, false},
      {"at once, five times the bound", false, direct, 1000, true},
      {"at once, exactly the bound", false, direct, 5000, false},
  };
  const auto reader = X11SelectionReader::open();
  ASSERT_NE(reader, nullptr);
  std::unique_ptr<QProcess> owner = ownWithHelper(QStringLiteral("start"));
  const auto replaceOwner = [&](const QString& text) {
    std::unique_ptr<QProcess> next = ownWithHelper(text);
    owner->waitForFinished(3000);  // it lost the clipboard
    owner = std::move(next);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.incr) {
      copyWithXclip(c.value);
      ASSERT_TRUE(owner->waitForFinished(3000));  // xclip holds the clipboard
    } else {
      replaceOwner(QString::fromLatin1(c.value));
    }
    const qsizetype bound = c.bound;
    const ClipboardContent content = await(reader->read([bound](const QStringList&) {
      return QList<WantedFormat>{{{QStringLiteral("UTF8_STRING")}, true, bound}};
    }));
    const QByteArray got = content.values.value(QStringLiteral("UTF8_STRING"));
    if (c.cut) {
      EXPECT_EQ(got.size(), c.bound);
      EXPECT_EQ(got, c.value.left(c.bound));
      EXPECT_EQ(content.cut.value(QStringLiteral("UTF8_STRING")), c.value.size());
    } else {
      EXPECT_EQ(got, c.value);
      EXPECT_TRUE(content.cut.isEmpty());
    }
    // Nothing of a cut value reaches a later read.
    replaceOwner(QStringLiteral("after ") + c.name);
    EXPECT_EQ(await(reader->read(text)).values.value(QStringLiteral("UTF8_STRING")),
              "after " + QByteArray(c.name));
  }
  owner->kill();
  owner->waitForFinished(3000);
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
