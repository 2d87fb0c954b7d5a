/*
 * Helpers for desktop tests that drive the program as a child process and use X tools. waitUntil
 * polls a condition while processing events, and spin, waitForOutput, waitForExit and terminate
 * are built on it. ProgramProcess gives each run its own home folder through XDG_DATA_HOME,
 * XDG_CONFIG_HOME and HOME in env_, which both start and startAgain pass on. The main process's
 * output, with stdout and stderr merged, builds up in output_ as it is read, and start clears it.
 */
#include "program_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace vellicor::app::testing {

// Processes events for up to 10 ms between checks, so queued signals and process output keep
// moving. Returns true once done() holds, or false when ms ran out first.
bool waitUntil(const std::function<bool()>& done, int ms) {
  const QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// A condition that never holds makes waitUntil take the full ms while still processing events.
void spin(int ms) {
  waitUntil([] { return false; }, ms);
}

QByteArray runTool(const QString& program, const QStringList& arguments, int ms) {
  QProcess tool;
  tool.start(program, arguments);
  // A timeout, a crash and a nonzero exit all give an empty array, the same as a tool that printed
  // nothing.
  if (!tool.waitForFinished(ms) || tool.exitStatus() != QProcess::NormalExit ||
      tool.exitCode() != 0) {
    tool.kill();
    tool.waitForFinished(1000);
    return {};
  }
  return tool.readAllStandardOutput();
}

// Returns false when xclip cannot start within 5 s, or when the first process does not end with
// code 0.
bool copyWithXclip(const QByteArray& data, const QString& type) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                        QStringLiteral("-t"), type});
  if (!xclip.waitForStarted(5000)) {
    return false;
  }
  xclip.write(data);
  xclip.closeWriteChannel();
  // xclip forks a server that keeps the selection; the first process ends at once.
  return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
}

QByteArray readClipboard(const QString& type) {
  return runTool(QStringLiteral("xclip"),
                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                  QStringLiteral("-t"), type},
                 5000);
}

// Captures the whole root window with ImageMagick's import into `path`, waiting up to 10 s.
bool screenshot(const QString& path) {
  QProcess import;
  import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
  return import.waitForFinished(10000) && import.exitCode() == 0;
}

ProgramProcess::ProgramProcess(const QString& executable)
    : executable_(executable), env_(QProcessEnvironment::systemEnvironment()) {
  // The data and config folders exist before the program first runs with this environment.
  QDir(home_.path()).mkpath(QStringLiteral("data/vellicor"));
  QDir(home_.path()).mkpath(QStringLiteral("config"));
  env_.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
  env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
  env_.insert(QStringLiteral("HOME"), home_.path());
}

ProgramProcess::~ProgramProcess() {
  if (process_.state() != QProcess::NotRunning) {
    kill();
  }
}

// `values` is inserted raw between braces, so it must be comma-separated JSON members; "a": 1 is
// written as {"format": 1, "values": {"a": 1}}.
void ProgramProcess::writePreferences(const QString& values) {
  QFile prefs(QDir(supportDir()).filePath(QStringLiteral("preferences.json")));
  if (prefs.open(QIODevice::WriteOnly)) {
    prefs.write(QStringLiteral("{\"format\": 1, \"values\": {%1}}").arg(values).toUtf8());
  }
}

void ProgramProcess::start(const QStringList& arguments) {
  output_.clear();
  process_.setProcessEnvironment(env_);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(executable_, arguments);
  process_.waitForStarted(10000);
}

// A second instance with the same environment; returns its exit code, or -1 when it did not end
// within 10 s.
int ProgramProcess::startAgain(const QStringList& arguments) {
  QProcess second;
  second.setProcessEnvironment(env_);
  second.start(executable_, arguments);
  if (!second.waitForFinished(10000)) {
    second.kill();
    second.waitForFinished(1000);
    return -1;
  }
  return second.exitCode();
}

// Counts matches in all the output read since start, not just new output; times = 2 with "ready"
// needs two occurrences in output_.
bool ProgramProcess::waitForOutput(const QString& text, int times, int ms) {
  return waitUntil(
      [&] {
        output_ += QString::fromUtf8(process_.readAll());
        return output_.count(text) >= times;
      },
      ms);
}

int ProgramProcess::waitForExit(int ms) {
  const bool ended = waitUntil([&] { return process_.state() == QProcess::NotRunning; }, ms);
  output_ += QString::fromUtf8(process_.readAll());
  // Gives -1 for a timeout or a crash, and the exit code otherwise.
  if (!ended || process_.exitStatus() != QProcess::NormalExit) {
    return -1;
  }
  return process_.exitCode();
}

int ProgramProcess::terminate(int ms) {
  // On Unix this sends SIGTERM; the exit code is returned only when the program ends normally
  // within ms.
  process_.terminate();
  const bool ended = waitUntil([&] { return process_.state() == QProcess::NotRunning; }, ms);
  output_ += QString::fromUtf8(process_.readAll());
  if (!ended || process_.exitStatus() != QProcess::NormalExit) {
    return -1;
  }
  return process_.exitCode();
}

void ProgramProcess::kill() {
  // Remaining output is read after the kill, so output_ holds everything the process printed.
  process_.kill();
  process_.waitForFinished(5000);
  output_ += QString::fromUtf8(process_.readAll());
}

}  // namespace vellicor::app::testing
