// Opening the settings screen in the real composition root with 10,000 history entries: the
// time from Navigator.push("SettingsPage") until the window has swapped the first frame that
// shows the page. Needs an X display (scripts/desktop-test.sh gives one).
#include "app/app_container.h"
#include "app/runner_host.h"
#include "core/persistence/desktop_persistence.h"
#include "core/persistence/quillet_history_engine.h"
#include "i18n/translation_registry.h"
#include "platform/channel/local_messenger.h"
#include "securestore/secret_service_store.h"
#include "ui/root/navigator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

using namespace vellicor;

namespace {

constexpr int kEntries = 10000;

// Pumps the event loop in 5 ms slices until done() holds, and returns false if the deadline of ms
// passes first. With a done() that is always false, it serves as a wait of ms that keeps events
// and rendering going.
bool waitFor(const std::function<bool()>& done, int ms = 30000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The plain history box of the support folder, filled with `count` text entries.
bool writeHistory(int count) {
  // The same persistence start-up the application uses. It hands back a future that is finished
  // only by pumping events, so it is waited on here.
  const auto engine = persistence::makeOwnedQuilletHistoryEngine();
  platform::linux_desktop::SecretServiceStore secure;
  i18n::TranslationRegistry languages;
  auto started = persistence::initDesktopPersistence(
      {.secureStore = secure, .engine = *engine, .languages = languages});
  if (!waitFor([&] { return started.isFinished(); })) {
    return false;
  }
  const auto service = started.result();
  // Without a history box nothing can be written, and BM_OpenSettings skips with an error.
  if (service->historyBox() == nullptr) {
    return false;
  }
  service->preferences().setInt(QStringLiteral("history_depth"), 10000);
  QList<records::ClipboardEntry> entries;
  // Entry i is stamped start + i seconds, so the last entry lands on the current time. prepend
  // puts it first: with count 10000, entry 9999 is at index 0.
  const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-count);
  for (int i = 0; i < count; ++i) {
    records::ClipboardEntry entry;
    entry.id = service->nextEntryId();
    // The text is a numbered prefix plus 190 copies of one letter. For i = 27 that is "Entry 27: "
    // followed by 190 'b's.
    entry.text = QStringLiteral("Entry %1: ").arg(i) + QString(190, QChar(u'a' + i % 26));
    // Each entry gets a distinct hash.
    entry.hash = 1'000'000 + i;
    entry.appName = QStringLiteral("Editor %1").arg(i % 7);
    entry.timestamp = start.addSecs(i);
    entries.prepend(entry);
  }
  // The whole list is persisted in one call.
  service->persistHistory({.writeOrder = true, .list = entries, .entries = entries});
  return true;
}

void BM_OpenSettings(benchmark::State& state) {
  QTemporaryDir home;
  // Both XDG folders point into the temporary home before anything starts, so writeHistory and the
  // container read and write only there. The folder is removed when home leaves scope.
  qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
  QDir().mkpath(home.filePath("data/vellicor"));
  QFile prefs(home.filePath("data/vellicor/preferences.json"));
  prefs.open(QIODevice::WriteOnly);
  // Written before writeHistory runs, with history_encryption off, which gives the plain history
  // box described above.
  prefs.write(R"({"format": 1, "values": {"history_encryption": {"bool": false}}})");
  prefs.close();
  if (!writeHistory(kEntries)) {
    state.SkipWithError("cannot write the history");
    return;
  }

  QQuickWindow window;
  window.resize(400, 720);
  channel::LocalMessengerPair messengers;
  RunnerHost host(&window, messengers.second());
  app::AppContainer container(QStringList{}, &host);
  QFuture<void> started = container.start();
  // Skips unless the start finished and the loaded history holds at least kEntries.
  if (!waitFor([&] { return started.isFinished(); }) ||
      container.state()->historyProvider().value().size() < kEntries) {
    state.SkipWithError("start-up failed");
    return;
  }
  window.show();
  // Pumps events for 1.5 s, so that the show and any delayed start-up work are done before timing
  // begins.
  waitFor([] { return false; }, 1500);  // first frames and the delayed start-up
  ui::Navigator& navigator = *container.navigator();

  int frames = 0;
  // Counts every swapped frame, so an iteration can tell that a frame came after its push.
  QObject::connect(&window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
  for (auto _ : state) {
    const int before = frames;
    QElapsedTimer timer;
    timer.start();
    navigator.push(QStringLiteral("SettingsPage"));
    // Stops only once the page is on the stack and at least one frame has swapped since the push.
    // The 5 s limit skips the benchmark instead of hanging.
    if (!waitFor([&] { return navigator.depth() == 2 && frames > before; }, 5000)) {
      state.SkipWithError("no frame after the push");
      return;
    }
    // Manual time: only push-to-frame is recorded. The pop and the waits after it are left out of
    // the measurement.
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    // Returns to depth 1 and pumps 400 ms more, so each push starts from the root page.
    navigator.maybePop();
    waitFor([&] { return navigator.depth() == 1; });
    waitFor([] { return false; }, 400);  // the pop's slide
  }
  state.counters["entries"] =
      static_cast<double>(container.state()->historyProvider().value().size());
}
BENCHMARK(BM_OpenSettings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // QQuickWindow needs a QGuiApplication. The application name is set before the benchmarks run,
  // and the preferences folder written in BM_OpenSettings uses the same name.
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vellicor"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
