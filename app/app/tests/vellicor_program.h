#pragma once

// The real vellicor for desktop tests: a process with folders of its own, and the waits the
// tests share.
#include "testing/wait_until.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace vellicor::app {

// The real program takes longer than a single service: 15 s by default.
inline bool waitUntil(const std::function<bool()>& done, int ms = 15000) {
  return platform::linux_desktop::testing::waitUntil(done, ms);
}

using platform::linux_desktop::testing::spin;

inline void run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  ASSERT_TRUE(process.waitForFinished(10000)) << program.toStdString();
}

// Runs a command to its end and gives its standard output.
inline QByteArray toolOutput(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(10000);
  return process.readAllStandardOutput();
}

// A helper process for as long as the object lives; `readyLine` (when given) is awaited.
class Helper {
 public:
  Helper(const QString& program, const QStringList& arguments, const QString& readyLine = {}) {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, arguments);
    EXPECT_TRUE(process_.waitForStarted(10000)) << program.toStdString();
    if (!readyLine.isEmpty()) {
      EXPECT_TRUE(waitForLine(readyLine)) << program.toStdString();
    }
  }
  ~Helper() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }
  // Waits for a line of standard output after the last one found that starts with `start`;
  // gives the whole line.
  std::optional<QString> waitForLine(const QString& start, int ms = 15000) {
    std::optional<QString> found;
    waitUntil(
        [&] {
          while (process_.canReadLine()) {
            lines_.append(QString::fromUtf8(process_.readLine()).trimmed());
          }
          for (; !found && next_ < lines_.size(); ++next_) {
            if (lines_[next_].startsWith(start)) {
              found = lines_[next_];
            }
          }
          return found.has_value();
        },
        ms);
    return found;
  }
  const QStringList& lines() const { return lines_; }
  void write(const QByteArray& bytes) { process_.write(bytes); }

 private:
  QProcess process_;
  QStringList lines_;
  qsizetype next_ = 0;
};

// One vellicor with folders of its own; history encryption off (no keyring needed) unless
// `encrypted`.
class Program {
 public:
  explicit Program(const QString& extraPreferences = {}, bool encrypted = false) {
    QDir(home_.path()).mkpath("data/vellicor");
    writePreferences(
        QStringLiteral("\"history_encryption\": {\"bool\": %1}").arg(encrypted ? "true" : "false") +
        extraPreferences);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("XDG_DATA_HOME", dataHome());
    env_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
  }

  QString dataHome() const { return home_.filePath("data"); }
  QString supportDir() const { return home_.filePath("data/vellicor"); }
  // Writes preferences.json with `values` (the members of its "values" object).
  void writePreferences(const QString& values) {
    QFile prefs(home_.filePath("data/vellicor/preferences.json"));
    EXPECT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(("{\"format\": 1, \"values\": {" + values + "}}").toUtf8());
  }
  ~Program() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
      }
    }
  }

  void setEnv(const QString& name, const QString& value) { env_.insert(name, value); }

  void start(const QStringList& arguments = {}) {
    process_.setProcessEnvironment(env_);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(VELLICOR_EXE, QStringList{"-v"} + arguments);
    ASSERT_TRUE(process_.waitForStarted(10000));
  }

  // A second start with the same folders; its exit code.
  int startAgain() {
    QProcess second;
    second.setProcessEnvironment(env_);
    second.start(VELLICOR_EXE, {});
    EXPECT_TRUE(second.waitForFinished(10000));
    return second.exitCode();
  }

  bool waitForOutput(const QString& text, int ms = 20000) { return waitForOutputs(text, 1, ms); }
  // Waits until `text` stands `times` times in all of the output (of every start).
  bool waitForOutputs(const QString& text, qsizetype times, int ms = 20000) {
    return waitUntil(
        [&] {
          output_ += QString::fromUtf8(process_.readAll());
          return output_.count(text) >= times;
        },
        ms);
  }
  qint64 pid() const { return process_.processId(); }
  void kill() {
    process_.kill();
    process_.waitForFinished(5000);
    output_ += QString::fromUtf8(process_.readAll());
  }
  const QString& output() const { return output_; }
  bool running() const { return process_.state() == QProcess::Running; }
  // For a program that stopped answering: its threads' stacks on standard error (when gdb is
  // there).
  void dumpStacks() {
    QProcess gdb;
    gdb.start("gdb", {"-p", QString::number(process_.processId()), "-batch", "-ex",
                      "thread apply all bt 25"});
    gdb.waitForFinished(60000);
    std::fprintf(stderr, "stacks of the program:\n%s\n", gdb.readAllStandardOutput().constData());
  }

  // Waits for the program to end by itself; its exit code, -1 after a crash or the wait.
  int waitForExit(int ms = 10000) {
    if (!process_.waitForFinished(ms)) {
      return -1;
    }
    output_ += QString::fromUtf8(process_.readAll());
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

  // The bytes of the unencrypted history box (empty when there is none).
  QByteArray historyBox() const {
    QFile box(home_.filePath("data/vellicor/quillet/history_plain.quillet"));
    return box.open(QIODevice::ReadOnly) ? box.readAll() : QByteArray();
  }

  int terminate() {
    process_.terminate();
    EXPECT_TRUE(process_.waitForFinished(10000));
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

  QString autostartFile() const { return home_.filePath("config/autostart/vellicor.desktop"); }

  std::optional<double> storedWidth() const {
    QFile prefs(home_.filePath("data/vellicor/preferences.json"));
    if (!prefs.open(QIODevice::ReadOnly)) {
      return std::nullopt;
    }
    const QJsonObject values = QJsonDocument::fromJson(prefs.readAll())["values"].toObject();
    if (!values.contains("window_width")) {
      return std::nullopt;
    }
    return values["window_width"].toObject()["double"].toDouble();
  }

 private:
  QTemporaryDir home_;
  QProcessEnvironment env_;
  QProcess process_;
  QString output_;
};

}  // namespace vellicor::app
