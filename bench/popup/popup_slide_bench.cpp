// Trigger → pop-up shown, on the real runner window under X11 (run on Xvfb): the application's
// PopupVisibility slides the runner's PopupWindow in through the in-process channel, as a
// hotkey or the screen edge does. Reports, per slide, when the first slide frame was moved and
// first drawn after the trigger, and when the slide ended (the window fully shown).
#include "core/clock/system_clock.h"
#include "core/runner_api/windows_channel_client.h"
#include "core/window/popup_visibility.h"
#include "core/window/qt_display_info.h"
#include "core/window/qt_popup_window.h"
#include "core/window/window_layout_service.h"
#include "platform/channel/local_messenger.h"
#include "services/windows_channel_server.h"
#include "x11/popup_window.h"
#include "x11/x11_connection.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace vellicor;

// A window size store held in memory: the window always goes on the right, its width is always
// 400, and any width saved is dropped.
class MemorySizes final : public window::WindowSizeStore {
 public:
  bool loadWindowOnRight() override { return true; }
  std::optional<double> loadWindowWidth() override { return 400; }
  void saveWindowWidth(double) override {}
};

// Times each moveWindowNA call on its way to the runner.
class TimedRunner final : public runner_api::RunnerWindowApi {
 public:
  TimedRunner(runner_api::RunnerWindowApi& inner, QElapsedTimer& timer)
      : inner_(inner), timer_(timer) {}
  // Milliseconds on the trigger timer at the first moveWindowNA since the caller last reset it;
  // empty when no move came.
  std::optional<qint64> firstMoveMs;

  QFuture<bool> centerWindow() override { return inner_.centerWindow(); }
  QFuture<std::int64_t> getDwmBounds() override { return inner_.getDwmBounds(); }
  // Only the first call after a reset is timed; every call is then passed on to the wrapped runner
  // unchanged.
  QFuture<bool> moveWindowNA(double x, double y, double scale) override {
    if (!firstMoveMs) {
      firstMoveMs = timer_.elapsed();
    }
    return inner_.moveWindowNA(x, y, scale);
  }
  QFuture<bool> showActivate() override { return inner_.showActivate(); }
  QFuture<bool> setFrameChanged() override { return inner_.setFrameChanged(); }
  QFuture<bool> setDmwBorderColor(std::int64_t c) override { return inner_.setDmwBorderColor(c); }
  QFuture<bool> startEdgeMonitor(bool r, int t, int d, int c) override {
    return inner_.startEdgeMonitor(r, t, d, c);
  }
  QFuture<bool> stopEdgeMonitor() override { return inner_.stopEdgeMonitor(); }

 private:
  runner_api::RunnerWindowApi& inner_;
  QElapsedTimer& timer_;
};

// Pumps events, waiting at most 5 ms per pass, until the future finishes. No other event loop runs
// here, so the future only advances inside this loop. There is no timeout: a future that never
// finishes hangs the bench.
void waitFor(const QFuture<void>& future) {
  while (!future.isFinished()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
}

void BM_TriggerToShown(benchmark::State& state) {
  const auto x11 = runner::x11::X11Connection::open();
  if (!x11) {
    state.SkipWithError("no X display");
    return;
  }
  runner::x11::PopupWindow popup(*x11);
  channel::LocalMessengerPair messengers;
  // The server and the client share one in-process messenger pair, so each call on the client
  // reaches the runner's PopupWindow without leaving the process.
  runner::x11::WindowsChannelServer server(*x11, popup, messengers.first());
  runner_api::WindowsChannelClient client(messengers.second());
  QElapsedTimer sinceTrigger;
  // The layout service is handed the timed wrapper rather than the client, so the moves of each
  // slide are timed on their way to the runner.
  TimedRunner runner(client, sinceTrigger);
  window::QtPopupWindow host(&popup);
  window::QtDisplayInfo displays;
  MemorySizes sizes;
  clock::SystemClock clock;
  window::WindowLayoutService layout(host, displays, runner, sizes, clock);
  window::PopupSettings settings;
  window::PopupVisibility visibility(layout, [&settings] { return settings; });
  // The stored width (400 here) is applied before any slide is measured.
  waitFor(window::applyStoredWindowWidth(layout, sizes));

  std::optional<qint64> firstDrawnMs;
  // Records only the first swapped frame after a trigger. The timer is invalid until its first
  // start, so frames drawn during setup are not counted.
  QObject::connect(&popup, &QQuickWindow::frameSwapped, &popup, [&] {
    if (!firstDrawnMs && sinceTrigger.isValid()) {
      firstDrawnMs = sinceTrigger.elapsed();
    }
  });

  double firstMoveTotal = 0;
  double firstDrawnTotal = 0;
  double worstShown = 0;
  for (auto _ : state) {
    // Hiding without animation makes each slide begin from a fully hidden window.
    settings.slideAnimation = false;  // hide at once between slides
    waitFor(visibility.hideWindow());
    for (int i = 0; i < 10; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    settings.slideAnimation = true;
    runner.firstMoveMs.reset();
    firstDrawnMs.reset();
    sinceTrigger.start();
    waitFor(visibility.showOrFocusWindow());
    // The iteration's time runs from the trigger until the show's future finishes, which is when
    // the slide has ended.
    const double shownMs = static_cast<double>(sinceTrigger.nsecsElapsed()) / 1e6;
    state.SetIterationTime(shownMs / 1000);
    worstShown = std::max(worstShown, shownMs);
    // A slide with no move adds -1, which pulls the average down.
    firstMoveTotal += static_cast<double>(runner.firstMoveMs.value_or(-1));
    // The frame of the window's first map may come after the first moves.
    const qint64 waitUntil = sinceTrigger.elapsed() + 200;
    while (!firstDrawnMs && sinceTrigger.elapsed() < waitUntil) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    firstDrawnTotal += static_cast<double>(firstDrawnMs.value_or(-1));
  }
  // The averages divide by every iteration (20 here), so any -1 values are included in them.
  const auto n = static_cast<double>(state.iterations());
  state.counters["first_move_ms"] = firstMoveTotal / n;
  state.counters["first_frame_ms"] = firstDrawnTotal / n;
  state.counters["worst_shown_ms"] = worstShown;
}
BENCHMARK(BM_TriggerToShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // A QGuiApplication is needed before the pop-up window and the X11 connection can be created.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
