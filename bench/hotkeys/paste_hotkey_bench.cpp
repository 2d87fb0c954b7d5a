// Hotkey press → paste keystrokes sent, in the real vellicor (run on Xvfb): the bench holds a
// focused window of its own, presses a paste hotkey with XTest and takes the time from the
// hotkey's key press until its window has received the last key event of the paste that
// vellicor sends back (Ctrl+V, then the held modifiers pressed again).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// Runs the program as a child process under a temporary XDG home and collects its merged output,
// which the waits below search.
class Vellicor {
 public:
  Vellicor() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps the program's data and configuration inside the temporary directory.
    env.insert("XDG_DATA_HOME", home_.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    QDir(home_.path()).mkpath("data/vellicor");
    QFile prefs(home_.filePath("data/vellicor/preferences.json"));
    prefs.open(QIODevice::WriteOnly);
    prefs.write(R"({"format": 1, "values": {"history_encryption": {"bool": false},
                 "show_notifications": {"bool": false}}})");
    prefs.close();
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Returns only once three "Registered hotkey: " lines have appeared. Otherwise it throws with
    // the output collected so far.
    process_.start(VELLICOR_EXE, {"-v", "/startup"});
    if (!waitForCount("Registered hotkey: ", 3)) {
      throw std::runtime_error("vellicor did not register its hotkeys:\n" + output_.toStdString());
    }
  }
  ~Vellicor() {
    process_.terminate();
    process_.waitForFinished(5000);
  }
  // Counts matches in all output since start, so callers pass a target above an earlier count.
  // Returns false on timeout or when the process has exited.
  bool waitForCount(const QString& text, qsizetype count, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (output_.count(text) < count) {
      if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) {
        return false;
      }
      process_.waitForReadyRead(20);
      output_ += QString::fromUtf8(process_.readAll());
    }
    return true;
  }
  // Reads whatever output is already available without waiting.
  qsizetype count(const QString& text) {
    output_ += QString::fromUtf8(process_.readAll());
    return output_.count(text);
  }

 private:
  QTemporaryDir home_;
  QProcess process_;
  QString output_;
};

void copy(Vellicor& vellicor, const QByteArray& text) {
  // The baseline is taken before xclip runs, so exactly one more "Clipboard state:" line marks
  // this copy.
  const qsizetype before = vellicor.count("Clipboard state:");
  QProcess xclip;
  xclip.start("xclip", {"-selection", "clipboard"});
  xclip.write(text);
  xclip.closeWriteChannel();
  xclip.waitForFinished(5000);
  if (!vellicor.waitForCount("Clipboard state:", before + 1)) {
    throw std::runtime_error("the copy was not captured");
  }
}

// A mapped window of the bench's own with the input focus, reading its key events.
class FocusedWindow {
 public:
  FocusedWindow() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
      throw std::runtime_error("no X display");
    }
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 100, 100, 400, 300, 0, 0,
                                  0xFFFFFF);
    XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask | ExposureMask);
    XMapRaised(display_, window_);
    XEvent event;
    // Waits for the first Expose so the window is viewable before it takes the input focus.
    do {
      XNextEvent(display_, &event);
    } while (event.type != Expose);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  ~FocusedWindow() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  Display* display() const { return display_; }
  KeyCode code(KeySym sym) const { return XKeysymToKeycode(display_, sym); }
  // The fake key goes through the X server as a real key would, reaching the program's hotkey and
  // then the focused window.
  void key(KeySym sym, bool press) {
    XTestFakeKeyEvent(display_, code(sym), press ? True : False, CurrentTime);
  }
  // Discards events already queued, so earlier presses cannot be mistaken for the paste.
  void drain() {
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }
  // Waits for the paste: a press of V, then a press of `modifier` (held again at the end).
  bool waitForPaste(KeySym modifier, int ms = 2000) {
    QDeadlineTimer deadline(ms);
    bool pasted = false;
    while (!deadline.hasExpired()) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress) {
          continue;
        }
        // A modifier press counts only after V, so the modifier presses made before the hotkey are
        // ignored.
        if (event.xkey.keycode == code(XK_v)) {
          pasted = true;
        } else if (pasted && event.xkey.keycode == code(modifier)) {
          return true;
        }
      }
      QThread::usleep(50);
    }
    return false;
  }

 private:
  Display* display_;
  Window window_ = 0;
};

struct Fixture {
  // The program starts before the window opens. Two copies give the history an older and a newer
  // entry.
  Vellicor vellicor;
  FocusedWindow window;
  Fixture() {
    copy(vellicor, "the older entry");
    copy(vellicor, "the newer entry");
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Holds Ctrl and `modifier`, presses V and times until the paste has arrived.
void pressHotkey(benchmark::State& state, KeySym modifier) {
  Fixture& f = fixture();
  FocusedWindow& w = f.window;
  double worst = 0;
  for (auto _ : state) {
    // The modifiers are pressed and their events drained before the timer starts, so the time runs
    // from the V press alone.
    w.key(XK_Control_L, true);
    w.key(modifier, true);
    w.drain();
    QElapsedTimer timer;
    timer.start();
    w.key(XK_v, true);
    // Sends the buffered fake press at once instead of when Xlib next flushes.
    XFlush(w.display());
    const bool pasted = w.waitForPaste(modifier);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // The keys are released even when no paste arrived, so none stays held after the break.
    w.key(XK_v, false);
    w.key(modifier, false);
    w.key(XK_Control_L, false);
    w.drain();
    if (!pasted) {
      state.SkipWithError("no paste arrived within 2 s");
      break;
    }
    state.SetIterationTime(seconds);
    worst = std::max(worst, seconds);
    // Runs outside the measured time.
    QThread::msleep(100);  // the capture of the pasted entry settles
  }
  state.counters["worst_ms"] = worst * 1000;
}

void BM_PastePreviousHotkey(benchmark::State& state) {
  pressHotkey(state, XK_Shift_L);
}
void BM_PasteSequentialHotkey(benchmark::State& state) {
  pressHotkey(state, XK_Alt_L);
}
BENCHMARK(BM_PastePreviousHotkey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PasteSequentialHotkey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& error) {
    // A failure while building the fixture (no display, program not started, copy not captured)
    // ends the run with exit code 1.
    std::fprintf(stderr, "paste_hotkey_bench: %s\n", error.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
