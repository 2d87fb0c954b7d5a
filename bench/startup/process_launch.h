// Launching a program under measurement: a fresh process with its own environment, the moments
// its output first holds a marker, and its peak resident set. Shared by the start-up and the
// side-by-side benchmarks.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <benchmark/benchmark.h>

namespace vellicor::bench {

// Peak resident set of a running process, in MiB; 0 when it cannot be read.
inline double peakRssMiB(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) {
    return 0;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) {
      return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
  }
  return 0;
}

// Starts `program` and times the moments its output first holds each marker; terminates it
// when it goes out of scope.
struct Launch {
  QProcess process;
  QElapsedTimer clock;
  QByteArray output;

  Launch(const QString& program, const QStringList& arguments,
         const QProcessEnvironment& environment) {
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    clock.start();
    process.start(program, arguments);
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;
  ~Launch() {
    process.terminate();
    if (!process.waitForFinished(5000)) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  double elapsedMs() const { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }
  // Milliseconds from launch until `marker` appeared; -1 when it did not within 20 s.
  double waitFor(const QByteArray& marker) {
    while (!output.contains(marker)) {
      if (clock.elapsed() > 20000 || process.state() == QProcess::NotRunning) {
        return -1;
      }
      process.waitForReadyRead(5);
      output += process.readAll();
    }
    return elapsedMs();
  }
};

// The floor the program is measured against: `program`, a bare Qt Quick Material window, from
// launch to its first frame (manual time), and its peak resident set once shown. With
// `hidden`, from launch until the window is made and its scene built without being shown.
inline void measureBareWindow(benchmark::State& state, const QString& program,
                              const QProcessEnvironment& environment, bool hidden = false) {
  double rss = 0;
  for (auto _ : state) {
    Launch window(program, hidden ? QStringList{QStringLiteral("--hidden")} : QStringList{},
                  environment);
    const double frame = window.waitFor(hidden ? "hidden-ready" : "first-frame");
    if (frame < 0) {
      state.SkipWithError(hidden ? "the bare window was not made"
                                 : "the bare window drew no frame");
      break;
    }
    state.SetIterationTime(frame / 1000.0);
    QThread::msleep(300);
    rss += peakRssMiB(window.process.processId());
  }
  state.counters["peak_rss_MiB"] = benchmark::Counter(rss, benchmark::Counter::kAvgIterations);
}

}  // namespace vellicor::bench
