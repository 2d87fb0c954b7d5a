#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace vellicor::app::testing {

// Runs the event loop until `done` answers true; false after `ms` milliseconds.
bool waitUntil(const std::function<bool()>& done, int ms = 15000);
void spin(int ms);

// Runs a tool to its end; its standard output, or an empty array when it failed to run.
QByteArray runTool(const QString& program, const QStringList& arguments, int ms = 10000);

// Copies `data` to the clipboard as `type` with xclip, which serves it until the next copy.
bool copyWithXclip(const QByteArray& data, const QString& type);
// What the clipboard holds as `type`, read with xclip.
QByteArray readClipboard(const QString& type = QStringLiteral("UTF8_STRING"));

// A root-window screenshot (imagemagick's import) written to `path`.
bool screenshot(const QString& path);

// The real vellicor with a home of its own (data and config folders under one temporary
// folder), its output merged and collected. Killed when destroyed if it still runs.
class ProgramProcess {
 public:
  explicit ProgramProcess(const QString& executable);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  QString dataHome() const { return home_.filePath(QStringLiteral("data")); }
  QString supportDir() const { return home_.filePath(QStringLiteral("data/vellicor")); }
  void setEnv(const QString& name, const QString& value) { env_.insert(name, value); }
  // Writes preferences.json with `values` (the file's "values" object, without braces).
  void writePreferences(const QString& values);

  void start(const QStringList& arguments = {QStringLiteral("-v")});
  // A second start with the same folders; its exit code, -1 when it did not end.
  int startAgain(const QStringList& arguments = {});
  bool waitForOutput(const QString& text, int times = 1, int ms = 20000);
  const QString& output() const { return output_; }
  bool running() const { return process_.state() == QProcess::Running; }
  qint64 pid() const { return process_.processId(); }
  // Waits for the program to end by itself; its exit code, -1 on a crash or after the wait.
  int waitForExit(int ms = 10000);
  // SIGTERM; the exit code, -1 on a crash or when it did not end.
  int terminate(int ms = 10000);
  void kill();

 private:
  QString executable_;
  QTemporaryDir home_;
  QProcessEnvironment env_;
  QProcess process_;
  QString output_;
};

}  // namespace vellicor::app::testing
