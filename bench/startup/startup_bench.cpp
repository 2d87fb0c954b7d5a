// Start-up of the real vellicor with a 10,000-entry encrypted history against a bare Qt Quick
// Material window, in one run on one display. Runs under bench/startup/run.sh (Xvfb, openbox,
// a session bus and an unlocked keyring). Each iteration launches a fresh process:
//   VellicorReady      launch -> "Start-up complete" (history loaded, capture running, window
//                      created hidden); counters: first frame of the shown root view, the same
//                      less the wait between ready and the show request (what a window shown at
//                      once would take), show request -> first frame, and the peak RSS with the
//                      window shown
//   BareWindow         launch -> first frame; counter: peak RSS
//   BareWindowHidden   launch -> the same window made and its scene built, not shown: the floor
//                      of "ready"
#include "process_launch.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

using vellicor::bench::Launch;
using vellicor::bench::measureBareWindow;
using vellicor::bench::peakRssMiB;

QString dataHome;  // the prepared history, made once

QProcessEnvironment withDataHome() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  return env;
}

void VellicorReady(benchmark::State& state) {
  double frames = 0;
  double framesLessDelay = 0;
  double shownToFrame = 0;
  double rss = 0;
  for (auto _ : state) {
    Launch app(QStringLiteral(VELLICOR_EXE), {QStringLiteral("-v")}, withDataHome());
    // In the order the lines come: the show request is logged after the one-second delay.
    const double ready = app.waitFor("Start-up complete");
    const double show = ready < 0 ? -1 : app.waitFor("Showing window");
    const double frame = show < 0 ? -1 : app.waitFor("First frame");
    if (ready < 0 || show < 0 || frame < 0) {
      state.SkipWithError(("no start-up: " + app.output.toStdString()).c_str());
      break;
    }
    state.SetIterationTime(ready / 1000.0);
    frames += frame;
    framesLessDelay += frame - (show - ready);
    shownToFrame += frame - show;
    QThread::msleep(300);
    rss += peakRssMiB(app.process.processId());
  }
  state.counters["first_frame_ms"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["first_frame_less_delay_ms"] =
      benchmark::Counter(framesLessDelay, benchmark::Counter::kAvgIterations);
  state.counters["shown_to_first_frame_ms"] =
      benchmark::Counter(shownToFrame, benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_MiB"] = benchmark::Counter(rss, benchmark::Counter::kAvgIterations);
}

void BareWindow(benchmark::State& state) {
  measureBareWindow(state, QStringLiteral(BARE_WINDOW_EXE), withDataHome());
}

void BareWindowHidden(benchmark::State& state) {
  measureBareWindow(state, QStringLiteral(BARE_WINDOW_EXE), withDataHome(), true);
}

BENCHMARK(VellicorReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BareWindowHidden)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir data;
  dataHome = data.path();
  QProcess fill;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  fill.setProcessEnvironment(env);
  fill.start(QStringLiteral(MAKE_HISTORY_EXE), {QStringLiteral("10000")});
  if (!fill.waitForFinished(120000) || fill.exitCode() != 0) {
    std::fprintf(stderr, "could not prepare the history: %s\n",
                 fill.readAllStandardError().constData());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
