/*
 * Tests that Qt messages are grouped into causes with digits ignored and that QtMessageCauses
 * stops remembering at its limit. They also test that messages from the UI thread and from a
 * worker reach the logger named Qt once per cause, while an earlier handler still sees them all.
 */
#include "core/logging/logger.h"
#include "core/logging/qt_messages.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace vellicor::logging {
namespace {

TEST(QtMessages, CauseIgnoresNumbers) {
  EXPECT_EQ(qtMessageCause("default", "QBuffer::seek: Invalid pos: 12"),
            qtMessageCause("default", "QBuffer::seek: Invalid pos: 98765"));
  EXPECT_NE(qtMessageCause("default", "libpng error: IDAT: CRC error"),
            qtMessageCause("qt.gui.imageio", "libpng error: IDAT: CRC error"));
  EXPECT_NE(qtMessageCause("default", "a"), qtMessageCause("default", "b"));
}

TEST(QtMessages, CausesAreRememberedUpToALimit) {
  // With a limit of two, c and d find the memory full. Only c reports the first overflow, and
  // known causes still answer repeated.
  QtMessageCauses causes(2);
  bool firstOverflow = false;
  EXPECT_EQ(causes.note("a"), QtMessageCauses::Verdict::first);
  EXPECT_EQ(causes.note("a"), QtMessageCauses::Verdict::repeated);
  EXPECT_EQ(causes.note("b"), QtMessageCauses::Verdict::first);
  EXPECT_EQ(causes.note("c", &firstOverflow), QtMessageCauses::Verdict::tooMany);
  EXPECT_TRUE(firstOverflow);
  EXPECT_EQ(causes.note("d", &firstOverflow), QtMessageCauses::Verdict::tooMany);
  EXPECT_FALSE(firstOverflow);
  EXPECT_EQ(causes.note("b"), QtMessageCauses::Verdict::repeated);
}

Q_LOGGING_CATEGORY(testImageIo, "test.imageio")

std::atomic<int> hostSaw = 0;
void countingHost(QtMsgType, const QMessageLogContext&, const QString&) {
  ++hostSaw;
}

// Qt's warnings, from the UI thread and from a worker, reach the named logger once per cause.
TEST(QtMessages, RoutedThroughTheNamedLoggerOncePerCause) {
  int argc = 1;
  char name[] = "qt_messages_tests";
  char* argv[] = {name, nullptr};
  // A QCoreApplication must exist so that worker messages are queued to its thread instead of
  // being logged on the worker.
  QCoreApplication app(argc, argv);
  std::vector<LogRecord> seen;
  ScopedRecordListener listener([&](const LogRecord& r) { seen.push_back(r); });
  // Installed before routeQtMessages, so countingHost is taken as a host handler and chained.
  const QtMessageHandler before = qInstallMessageHandler(countingHost);
  routeQtMessages();

  qWarning("QBuffer::seek: Invalid pos: %d", 12);
  qWarning("QBuffer::seek: Invalid pos: %d", 40);
  qCWarning(testImageIo, "libpng error: %s", "IDAT: CRC error");
  QThread* worker = QThread::create([] {
    // This has the same cause as the UI thread's libpng warning, so only the worker's second
    // message is new.
    qCWarning(testImageIo, "libpng error: %s", "IDAT: CRC error");
    qWarning("from a worker\nwith a second line");
  });
  worker->start();
  worker->wait();
  delete worker;
  // Runs the log calls that the worker's messages queued to the application thread.
  QCoreApplication::processEvents();
  restoreQtMessages();
  qInstallMessageHandler(before);
  EXPECT_EQ(hostSaw, 5);  // a handler installed before still sees every message

  // The host saw five messages. The logger dropped the second QBuffer warning and the worker's
  // repeated libpng warning, which leaves three.
  ASSERT_EQ(seen.size(), 3u);
  for (const LogRecord& record : seen) {
    EXPECT_EQ(record.loggerName, "Qt");
    EXPECT_EQ(record.level, Level::warning);
  }
  EXPECT_EQ(seen[0].message, "QBuffer::seek: Invalid pos: 12");
  EXPECT_EQ(seen[1].message, "test.imageio: libpng error: IDAT: CRC error");
  // The record keeps the raw newline; escaping happens only when the record is formatted.
  EXPECT_EQ(seen[2].message, "from a worker\nwith a second line");
}

}  // namespace
}  // namespace vellicor::logging
