#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace vellicor::runner::testing {

// Runs the event loop until `done` holds or `timeoutMs` pass; answers `done()`.
// Generous by default: a condition usually holds in milliseconds, but a loaded machine that
// runs several displays at once can take seconds.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents();
  }
  return true;
}

// Lets the event loop run for `ms` (for "nothing happens" checks).
inline void spin(int ms) {
  waitUntil([] { return false; }, ms);
}

struct ProcessResult {
  bool finished = false;
  int exitCode = -1;
  QByteArray output;
};

// Runs a program to its end while this process keeps serving its event loop (it may own the
// clipboard the program reads).
inline ProcessResult runProgram(const QString& program, const QStringList& arguments,
                                int timeoutMs = 10000) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.start();
  ProcessResult result;
  if (!process.waitForStarted(timeoutMs)) {
    return result;
  }
  result.finished = waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
  if (!result.finished) {
    process.kill();
    process.waitForFinished(1000);
    return result;
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = process.readAllStandardOutput();
  return result;
}

}  // namespace vellicor::runner::testing
