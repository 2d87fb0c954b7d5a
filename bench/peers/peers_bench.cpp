// Vellicor and a peer clipboard manager side by side, in one run on one display, each with the
// same 10,000 text entries of 1,024 characters. Runs under scripts/bench-peers.sh (Xvfb, openbox,
// a session bus and an unlocked keyring). The peer runs as a black box through its command line
// only: `copyq` starts its server, `copyq <command>` is a client that talks to it.
//   <Subject>Ready        launch -> ready; counters: peak RSS with the window shown, bytes on
//                         disk of the seeded history, the peer's client round trip
//   <Subject>CopyToStored xclip takes the clipboard -> the new text is stored; counter: the
//                         median of the copies
//   <Subject>Search       one filter change over the 10,000 entries
//   BareWindow            a bare Qt Quick Material window: launch -> first frame; peak RSS
//   BareWindowSoftware    the same drawn by Qt Quick's software renderer
//   <Subject>Day          a day's use in one session: every process's private memory and PSS
//                         shown, after 15 copies and 24 search keystrokes, hidden after the
//                         show, then CPU and wake-ups over the idle period (BENCH_IDLE_S, 60 s);
//                         show -> frame by a second start and by the hotkey (XTest), 2 s after
//                         a hide and after the drawing resources were given back
//   <Subject>Login        started at login (hidden): ready, private memory, CPU and wake-ups over
//                         the idle period, then the first show by the hotkey -> its frame
//   <Subject>Burst        200 copies at 20 a second with the window shown, then CPU and
//                         wake-ups over 10 s on a still screen
#include "../startup/process_launch.h"
#include "../startup/process_usage.h"
#include "core/filter/history_views.h"
#include "ui/models/history_list_model.h"
#include "ui/search/search_controller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using vellicor::bench::Launch;
using vellicor::bench::measureBareWindow;
using vellicor::bench::peakRssMiB;
using vellicor::bench::Usage;
using vellicor::bench::usageOfTree;
using vellicor::records::ClipboardEntry;

constexpr int kEntries = 10000;
constexpr int kLength = 1024;
constexpr int kCopies = 15;

QString vellicorData;  // XDG_DATA_HOME holding Vellicor's seeded history
QString peerHome;      // HOME holding the peer's seeded history
double vellicorDiskBytes = 0;
double peerDiskBytes = 0;

// Entry i's text, the same for both subjects and as bench/startup's make_history writes it.
QString entryText(int i) {
  return QStringLiteral("Entry %1: ").arg(i).leftJustified(kLength, QChar(u'a' + i % 26));
}

QProcessEnvironment vellicorEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), vellicorData);
  return env;
}

QProcessEnvironment peerEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), peerHome);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), peerHome + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), peerHome + QStringLiteral("/.local/share"));
  return env;
}

// Total size and newest modification of the files below `folder` whose path holds `part`:
// changes when anything is written to them.
std::pair<qint64, qint64> folderState(const QString& folder, const QString& part = {}) {
  qint64 bytes = 0;
  qint64 newest = 0;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    if (!it.filePath().contains(part)) {
      continue;
    }
    bytes += it.fileInfo().size();
    newest = std::max(newest, it.fileInfo().lastModified().toMSecsSinceEpoch());
  }
  return {bytes, newest};
}

// One client command of the peer; its standard output, or a null array when it failed.
QByteArray peer(const QStringList& arguments, int timeoutMs = 20000) {
  QProcess client;
  client.setProcessEnvironment(peerEnvironment());
  client.start(QStringLiteral("copyq"), arguments);
  if (!client.waitForFinished(timeoutMs) || client.exitStatus() != QProcess::NormalExit ||
      client.exitCode() != 0) {
    return {};
  }
  QByteArray out = client.readAllStandardOutput();
  return out.isNull() ? QByteArray("") : out;
}

// The peer's server, launched; ready once a client is answered with a history of `size` items.
struct PeerServer {
  Launch server{QStringLiteral("copyq"), {}, peerEnvironment()};
  double ready = -1;

  explicit PeerServer(int size = kEntries) {
    while (server.clock.elapsed() < 20000 && server.process.state() != QProcess::NotRunning) {
      if (peer({QStringLiteral("size")}, 5000).trimmed() == QByteArray::number(size)) {
        ready = server.elapsedMs();
        return;
      }
    }
  }
  ~PeerServer() { peer({QStringLiteral("exit")}, 10000); }
};

// Puts `text` on the clipboard with xclip, which keeps serving it until it is ended.
struct Copy {
  QProcess xclip;
  explicit Copy(const QString& text) {
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard")});
    // No event loop runs while the copy is awaited: hand the text over before returning.
    xclip.waitForStarted(5000);
    xclip.write(text.toUtf8());
    xclip.waitForBytesWritten(5000);
    xclip.closeWriteChannel();
  }
  ~Copy() {
    xclip.kill();
    xclip.waitForFinished(2000);
  }
};

// The median of `values`, for the copy counters: one slow write on a loaded machine moves a mean.
double median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString copiedText(int i) {
  return QStringLiteral("Copied %1 at %2: ")
      .arg(i)
      .arg(QDateTime::currentMSecsSinceEpoch())
      .leftJustified(kLength, u'x');
}

void VellicorReady(benchmark::State& state) {
  double rss = 0;
  for (auto _ : state) {
    Launch app(QStringLiteral(VELLICOR_EXE), {QStringLiteral("-v")}, vellicorEnvironment());
    const double ready = app.waitFor("Start-up complete");
    if (ready < 0 || app.waitFor("First frame") < 0) {
      state.SkipWithError(("no start-up: " + app.output.toStdString()).c_str());
      break;
    }
    state.SetIterationTime(ready / 1000.0);
    QThread::msleep(300);
    rss += peakRssMiB(app.process.processId());
  }
  state.counters["peak_rss_MiB"] = benchmark::Counter(rss, benchmark::Counter::kAvgIterations);
  state.counters["disk_MiB"] = vellicorDiskBytes / (1024.0 * 1024.0);
}

void PeerReady(benchmark::State& state) {
  double rss = 0;
  double client = 0;
  for (auto _ : state) {
    PeerServer server;
    if (server.ready < 0) {
      state.SkipWithError(
          ("the peer did not start: " + server.server.output.toStdString()).c_str());
      break;
    }
    state.SetIterationTime(server.ready / 1000.0);
    QElapsedTimer clock;
    clock.start();
    peer({QStringLiteral("size")});
    client += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    peer({QStringLiteral("show")});
    QThread::msleep(300);
    rss += peakRssMiB(server.server.process.processId());
  }
  state.counters["peak_rss_MiB"] = benchmark::Counter(rss, benchmark::Counter::kAvgIterations);
  state.counters["disk_MiB"] = peerDiskBytes / (1024.0 * 1024.0);
  // One client round trip once ready: ready and copy -> stored include one such call.
  state.counters["client_ms"] = benchmark::Counter(client, benchmark::Counter::kAvgIterations);
}

void BareWindow(benchmark::State& state) {
  measureBareWindow(state, QStringLiteral(BARE_WINDOW_EXE), vellicorEnvironment());
}

// The same window drawn by Qt Quick's software renderer, as Vellicor draws where OpenGL would
// be a software rasteriser.
void BareWindowSoftware(benchmark::State& state) {
  QProcessEnvironment env = vellicorEnvironment();
  env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  measureBareWindow(state, QStringLiteral(BARE_WINDOW_EXE), env);
}

// Vellicor's store: the files of its boxes.
std::pair<qint64, qint64> boxState() {
  return folderState(vellicorData, QStringLiteral("/quillet/"));
}

// Stored = the history box on disk has changed (Vellicor writes each capture through).
void VellicorCopyToStored(benchmark::State& state) {
  Launch app(QStringLiteral(VELLICOR_EXE), {QStringLiteral("-v")}, vellicorEnvironment());
  if (app.waitFor("First frame") < 0) {
    state.SkipWithError(("no start-up: " + app.output.toStdString()).c_str());
    return;
  }
  QThread::msleep(1000);
  if (boxState().first == 0) {
    state.SkipWithError("no history box in the data folder");
    return;
  }
  std::vector<double> latencies;
  int i = 0;
  for (auto _ : state) {
    const auto before = boxState();
    QElapsedTimer clock;
    clock.start();
    Copy copy(copiedText(++i));
    while (boxState() == before && clock.elapsed() < 10000) {
      QThread::usleep(500);
    }
    if (clock.elapsed() >= 10000) {
      state.SkipWithError("the copy was not stored within 10 s");
      break;
    }
    latencies.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    state.SetIterationTime(latencies.back() / 1000.0);
    QThread::msleep(300);
  }
  state.counters["median_ms"] = median(latencies);
}

// Stored = the peer's client reads the new text back as its first item (`copyq read 0`).
void PeerCopyToStored(benchmark::State& state) {
  PeerServer server;
  if (server.ready < 0) {
    state.SkipWithError("the peer did not start");
    return;
  }
  QThread::msleep(1000);
  std::vector<double> latencies;
  int i = 0;
  for (auto _ : state) {
    const QByteArray text = copiedText(++i).toUtf8();
    QElapsedTimer clock;
    clock.start();
    Copy copy(QString::fromUtf8(text));
    while (peer({QStringLiteral("read"), QStringLiteral("0")}, 5000) != text &&
           clock.elapsed() < 10000) {
    }
    if (clock.elapsed() >= 10000) {
      state.SkipWithError("the copy was not stored within 10 s");
      break;
    }
    latencies.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    state.SetIterationTime(latencies.back() / 1000.0);
    QThread::msleep(300);
  }
  state.counters["median_ms"] = median(latencies);
}

// The window's search as the program builds it (history, filter, views, the shown model, the
// search controller), over the same 10,000 texts, newest first.
struct Window {
  static QList<ClipboardEntry> history() {
    QList<ClipboardEntry> list;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = kEntries - 1; i >= 0; --i) {
      ClipboardEntry e;
      e.id = i + 1;
      e.hash = 1'000'000 + i;
      e.appName = QStringLiteral("Editor %1").arg(i % 7);
      e.timestamp = now.addSecs(i - kEntries);
      e.text = entryText(i);
      list.append(e);
    }
    return list;
  }
  vellicor::state::Notifier<QList<ClipboardEntry>> entries{history()};
  vellicor::filter::SearchTextCache cache;
  vellicor::filter::FilterNotifier filter{cache};
  vellicor::filter::HistoryViews views{entries, filter, cache};
  vellicor::ui::HistoryListModel model{views.filteredHistory(),
                                       [] { return QStringLiteral("/data/images"); }};
  vellicor::ui::search::SearchController search{
      {.filter = filter, .appNames = views.appNames(), .filteredHistory = views.filteredHistory()}};
};

// Both subjects alternate between the same two filters: "Entry 1" (1,111 matches) and
// "Entry 12" (111 matches).
const QString kQueries[] = {QStringLiteral("Entry 1"), QStringLiteral("Entry 12")};

// A keystroke once its debounce ran, in process: filter change -> the model's rows updated.
void VellicorSearch(benchmark::State& state) {
  Window window;
  window.search.applyFilter({.searchString = kQueries[0]});
  int n = 0;
  for (auto _ : state) {
    window.filter.setSearchString(kQueries[++n % 2]);
    benchmark::DoNotOptimize(window.model.rowCount());
  }
}

// The peer's filter set in its shown main window by a client (`eval filter(...)`), less the
// round trip of an empty client call measured just before it.
void PeerSearch(benchmark::State& state) {
  PeerServer server;
  if (server.ready < 0) {
    state.SkipWithError("the peer did not start");
    return;
  }
  peer({QStringLiteral("show")});
  QThread::msleep(500);
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    peer({QStringLiteral("eval"), QStringLiteral("1")});
    const qint64 empty = clock.nsecsElapsed();
    clock.restart();
    const QString script = QStringLiteral("filter(\"%1\")").arg(kQueries[++n % 2]);
    if (peer({QStringLiteral("eval"), script}).isNull()) {
      state.SkipWithError("the peer's filter failed");
      break;
    }
    state.SetIterationTime(static_cast<double>(std::max<qint64>(0, clock.nsecsElapsed() - empty)) /
                           1e9);
  }
}

// The idle period of the day and login rows, in seconds (BENCH_IDLE_S, 60 by default).
int idleSeconds() {
  bool ok = false;
  const int seconds = qEnvironmentVariableIntValue("BENCH_IDLE_S", &ok);
  return ok && seconds > 0 ? seconds : 60;
}

// How long the bench waits after a hide before it reads the hidden figures: past the moment
// Vellicor gives back its drawing resources (30 s), for both subjects alike.
constexpr int kHiddenSettleMs = 35000;

void run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  process.waitForFinished(10000);
}

// Keys to the focused window, as a user types them (xdotool, 150 ms apart).
void typeKeys(const QString& text) {
  run(QStringLiteral("xdotool"),
      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"), text},
      QProcessEnvironment::systemEnvironment());
}
void pressKey(const QString& key) {
  run(QStringLiteral("xdotool"), {QStringLiteral("key"), key},
      QProcessEnvironment::systemEnvironment());
}

// Copies at `perSecond`, each text served by its xclip for a few copies' time (the reader may
// come back for another format).
void copyBurst(int copies, int perSecond, int first) {
  std::deque<std::unique_ptr<Copy>> serving;
  for (int i = 0; i < copies; ++i) {
    serving.push_back(std::make_unique<Copy>(copiedText(first + i)));
    if (serving.size() > 4) {
      serving.pop_front();
    }
    QThread::msleep(1000 / perSecond);
  }
}

// The counters of one reading: private memory and PSS (MiB) under `name`.
void memoryCounters(benchmark::State& state, const std::string& name, const Usage& usage) {
  state.counters["private_" + name + "_MiB"] = usage.privateMiB;
  state.counters["pss_" + name + "_MiB"] = usage.pssMiB;
}

// CPU and voluntary context switches of the subject (and of the X server, when the script
// gave its process id) over `ms` of idling.
void idleCounters(benchmark::State& state, const std::string& name, qint64 pid, int ms) {
  const qint64 server = qEnvironmentVariableIntValue("BENCH_XSERVER_PID");
  const Usage before = usageOfTree(pid);
  const Usage serverBefore = server > 0 ? vellicor::bench::usageOf({server}) : Usage{};
  QThread::msleep(static_cast<unsigned long>(ms));
  const Usage after = usageOfTree(pid);
  state.counters[name + "_cpu_ms"] = after.cpuMs - before.cpuMs;
  state.counters[name + "_wakeups"] = after.voluntarySwitches - before.voluntarySwitches;
  if (server > 0) {
    state.counters[name + "_xserver_wakeups"] =
        vellicor::bench::usageOf({server}).voluntarySwitches - serverBefore.voluntarySwitches;
  }
  state.counters["processes"] = after.processes;
}

// The search keystrokes of a day: 24 keys in three queries.
const QString kDayKeys = QStringLiteral("Entry 1 Entry 12 Entry 1");

// Vellicor with Qt Quick's frame timing lines on its output (one per frame drawn).
QProcessEnvironment vellicorFrameEnvironment() {
  QProcessEnvironment env = vellicorEnvironment();
  env.insert(QStringLiteral("QT_LOGGING_RULES"),
             QStringLiteral("qt.scenegraph.time.renderloop=true"));
  return env;
}

// Milliseconds from `clock`'s start until the program's output after `from` reports a frame
// drawn (either renderer's timing line); -1 when none came within 10 s.
double msToFrame(Launch& app, qsizetype from, const QElapsedTimer& clock) {
  while (clock.elapsed() < 10000) {
    app.process.waitForReadyRead(2);
    app.output += app.process.readAll();
    if (app.output.indexOf("rendered", from) >= 0 || app.output.indexOf("Rendered", from) >= 0) {
      return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
  }
  return -1;
}

qsizetype outputSoFar(Launch& app) {
  app.process.waitForReadyRead(10);
  app.output += app.process.readAll();
  return app.output.size();
}

// A second start asks the hidden window to show itself: milliseconds until the next frame is
// drawn (-1 when none came within 10 s). Includes the second process's own start.
double showToFrameMs(Launch& app) {
  const qsizetype from = outputSoFar(app);
  QElapsedTimer clock;
  clock.start();
  QProcess second;
  second.setProcessEnvironment(vellicorEnvironment());
  second.start(QStringLiteral(VELLICOR_EXE), {});
  const double ms = msToFrame(app, from, clock);
  second.waitForFinished(5000);
  return ms;
}

// The default show hotkey, Ctrl+Shift+C, pressed as a keyboard does (XTest events): milliseconds
// from the key's press until the next frame is drawn (-1 when none came within 10 s).
double hotkeyToFrameMs(Launch& app) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) {
    return -1;
  }
  const unsigned control = XKeysymToKeycode(display.get(), XK_Control_L);
  const unsigned shift = XKeysymToKeycode(display.get(), XK_Shift_L);
  const unsigned c = XKeysymToKeycode(display.get(), XK_c);
  const qsizetype from = outputSoFar(app);
  XTestFakeKeyEvent(display.get(), control, True, CurrentTime);
  XTestFakeKeyEvent(display.get(), shift, True, CurrentTime);
  XSync(display.get(), False);
  QElapsedTimer clock;
  clock.start();
  XTestFakeKeyEvent(display.get(), c, True, CurrentTime);
  XTestFakeKeyEvent(display.get(), c, False, CurrentTime);
  XTestFakeKeyEvent(display.get(), shift, False, CurrentTime);
  XTestFakeKeyEvent(display.get(), control, False, CurrentTime);
  XSync(display.get(), False);
  return msToFrame(app, from, clock);
}

void VellicorDay(benchmark::State& state) {
  for (auto _ : state) {
    Launch app(QStringLiteral(VELLICOR_EXE), {QStringLiteral("-v")}, vellicorFrameEnvironment());
    if (app.waitFor("First frame") < 0) {
      state.SkipWithError(("no start-up: " + app.output.toStdString()).c_str());
      break;
    }
    QThread::msleep(2000);
    const qint64 pid = app.process.processId();
    memoryCounters(state, "shown", usageOfTree(pid));
    for (int i = 0; i < kCopies; ++i) {
      Copy copy(copiedText(1000 + i));
      QThread::msleep(300);
    }
    typeKeys(kDayKeys);
    QThread::msleep(2000);
    memoryCounters(state, "used", usageOfTree(pid));
    pressKey(QStringLiteral("Escape"));  // closes the search
    QThread::msleep(1000);
    pressKey(QStringLiteral("Escape"));  // hides the window
    QThread::msleep(2000);
    state.counters["show_to_frame_warm_ms"] = showToFrameMs(app);
    QThread::msleep(2000);
    pressKey(QStringLiteral("Escape"));
    QThread::msleep(2000);
    state.counters["hotkey_to_frame_warm_ms"] = hotkeyToFrameMs(app);
    QThread::msleep(2000);
    pressKey(QStringLiteral("Escape"));
    QThread::msleep(kHiddenSettleMs);
    memoryCounters(state, "hidden", usageOfTree(pid));
    idleCounters(state, "idle", pid, idleSeconds() * 1000);
    memoryCounters(state, "idle", usageOfTree(pid));
    state.counters["hotkey_to_frame_released_ms"] = hotkeyToFrameMs(app);
    QThread::msleep(2000);
    pressKey(QStringLiteral("Escape"));
    QThread::msleep(kHiddenSettleMs);
    state.counters["show_to_frame_released_ms"] = showToFrameMs(app);
    state.SetIterationTime(1);
  }
}

void PeerDay(benchmark::State& state) {
  for (auto _ : state) {
    PeerServer server;
    if (server.ready < 0) {
      state.SkipWithError("the peer did not start");
      break;
    }
    peer({QStringLiteral("show")});
    QThread::msleep(2000);
    const qint64 pid = server.server.process.processId();
    memoryCounters(state, "shown", usageOfTree(pid));
    for (int i = 0; i < kCopies; ++i) {
      Copy copy(copiedText(1000 + i));
      QThread::msleep(300);
    }
    peer({QStringLiteral("show")});  // its window, focused for the keys
    QThread::msleep(500);
    typeKeys(kDayKeys);
    QThread::msleep(2000);
    memoryCounters(state, "used", usageOfTree(pid));
    peer({QStringLiteral("hide")});
    QThread::msleep(kHiddenSettleMs);
    memoryCounters(state, "hidden", usageOfTree(pid));
    idleCounters(state, "idle", pid, idleSeconds() * 1000);
    memoryCounters(state, "idle", usageOfTree(pid));
    state.SetIterationTime(1);
  }
}

void VellicorLogin(benchmark::State& state) {
  for (auto _ : state) {
    Launch app(QStringLiteral(VELLICOR_EXE), {QStringLiteral("-v"), QStringLiteral("/startup")},
               vellicorFrameEnvironment());
    const double ready = app.waitFor("Start-up complete");
    if (ready < 0) {
      state.SkipWithError(("no start-up: " + app.output.toStdString()).c_str());
      break;
    }
    state.counters["ready_ms"] = ready;
    QThread::msleep(5000);
    idleCounters(state, "idle", app.process.processId(), idleSeconds() * 1000);
    memoryCounters(state, "login", usageOfTree(app.process.processId()));
    // The first show of all, by the hotkey.
    state.counters["hotkey_to_first_frame_ms"] = hotkeyToFrameMs(app);
    QThread::msleep(1000);
    memoryCounters(state, "login_shown", usageOfTree(app.process.processId()));
    state.SetIterationTime(1);
  }
}

void PeerLogin(benchmark::State& state) {
  for (auto _ : state) {
    PeerServer server;  // starts hidden
    if (server.ready < 0) {
      state.SkipWithError("the peer did not start");
      break;
    }
    QThread::msleep(5000);
    idleCounters(state, "idle", server.server.process.processId(), idleSeconds() * 1000);
    memoryCounters(state, "login", usageOfTree(server.server.process.processId()));
    state.SetIterationTime(1);
  }
}

constexpr int kBurstCopies = 200;

void VellicorBurst(benchmark::State& state) {
  for (auto _ : state) {
    Launch app(QStringLiteral(VELLICOR_EXE), {QStringLiteral("-v")}, vellicorEnvironment());
    if (app.waitFor("First frame") < 0) {
      state.SkipWithError(("no start-up: " + app.output.toStdString()).c_str());
      break;
    }
    QThread::msleep(2000);
    copyBurst(kBurstCopies, 20, 5000);
    QThread::msleep(3000);
    idleCounters(state, "still", app.process.processId(), 10000);
    state.SetIterationTime(1);
  }
}

void PeerBurst(benchmark::State& state) {
  for (auto _ : state) {
    PeerServer server;
    if (server.ready < 0) {
      state.SkipWithError("the peer did not start");
      break;
    }
    peer({QStringLiteral("show")});
    QThread::msleep(2000);
    copyBurst(kBurstCopies, 20, 5000);
    QThread::msleep(3000);
    idleCounters(state, "still", server.server.process.processId(), 10000);
    state.SetIterationTime(1);
  }
}

BENCHMARK(VellicorReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PeerReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BareWindowSoftware)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(VellicorCopyToStored)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kCopies);
BENCHMARK(PeerCopyToStored)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kCopies);
BENCHMARK(VellicorSearch)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PeerSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(VellicorDay)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(PeerDay)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(VellicorLogin)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(PeerLogin)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(VellicorBurst)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(PeerBurst)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Seeds the peer: its history depth raised to 10,000, the texts added oldest first (so the
// newest is on top, as in Vellicor), then its server ended so that everything is on disk.
bool seedPeer() {
  PeerServer server(0);
  if (server.ready < 0 ||
      peer({QStringLiteral("config"), QStringLiteral("maxitems"), QString::number(kEntries)})
          .isNull()) {
    return false;
  }
  for (int batch = 0; batch < kEntries; batch += 1000) {
    QStringList arguments = {QStringLiteral("add")};
    for (int i = batch; i < batch + 1000; ++i) {
      arguments << entryText(i);
    }
    if (peer(arguments, 60000).isNull()) {
      return false;
    }
  }
  return peer({QStringLiteral("size")}).trimmed() == QByteArray::number(kEntries) &&
         peer({QStringLiteral("read"), QStringLiteral("0")}) == entryText(kEntries - 1).toUtf8();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir vellicorFolder;
  QTemporaryDir peerFolder;
  vellicorData = vellicorFolder.path();
  peerHome = peerFolder.path();
  QProcess fill;
  fill.setProcessEnvironment(vellicorEnvironment());
  fill.start(QStringLiteral(MAKE_HISTORY_EXE),
             {QString::number(kEntries), QString::number(kLength)});
  if (!fill.waitForFinished(120000) || fill.exitCode() != 0) {
    std::fprintf(stderr, "could not prepare Vellicor's history: %s\n",
                 fill.readAllStandardError().constData());
    return 1;
  }
  vellicorDiskBytes = static_cast<double>(folderState(vellicorData).first);
  if (!seedPeer()) {  // its server has ended, and written its data, when this returns
    std::fprintf(stderr, "could not prepare the peer's history\n");
    return 1;
  }
  QThread::msleep(1000);
  peerDiskBytes = static_cast<double>(folderState(peerHome + QStringLiteral("/.config")).first);
  std::printf("seeded: Vellicor %.0f bytes, peer %.0f bytes\n", vellicorDiskBytes, peerDiskBytes);
  std::fflush(stdout);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
