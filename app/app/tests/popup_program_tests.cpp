// The real vellicor on an X display (with openbox, and once without a window manager): the
// pop-up docks and slides in after start-up, hides when another window takes the focus,
// comes up from the screen edge, a second start and a resume from sleep reach it.
#include "vellicor_program.h"
#include "x11/single_instance.h"
#include "x11/x11_connection.h"
#include "x11_windows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <optional>

namespace vellicor::app {
namespace {

using runner::x11::X11Connection;
using runner::x11::XWindow;

bool withWindowManager() {
  return qgetenv("VELLICOR_TEST_WM") == "1";
}

using Geometry = WindowBox;

// One vellicor with folders of its own; history encryption off (no keyring needed).
class PopupProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    x11_ = X11Connection::open();
    ASSERT_NE(x11_, nullptr);
    // A pop-up of the test before must be gone, or this start would be a second one.
    ASSERT_TRUE(waitUntil([&] { return !popup(); }, 10000));
    pointerTo(960, 540);
  }

  // Moves the pointer as a mouse does, by a device event (XTest), not by a warp: the edge
  // monitor follows the device's motion.
  void pointerTo(int x, int y) {
    XTestFakeMotionEvent(x11_->display(), -1, x, y, CurrentTime);
    x11_->sync();
  }

  std::optional<XWindow> popup() { return runner::x11::findRunnerWindow(*x11_); }

  Geometry geometry(XWindow window) { return windowBox(*x11_, window); }

  bool viewable() {
    const auto window = popup();
    return window && geometry(*window).viewable;
  }

  // Waits until the pop-up is shown and docked at the right edge, 400 wide, full height.
  ::testing::AssertionResult waitDocked(int width = 400) {
    Geometry last;
    const bool docked = waitUntil([&] {
      const auto window = popup();
      if (!window) {
        return false;
      }
      last = geometry(*window);
      return last.viewable && last.x == 1920 - width && last.y == 0 && last.width == width &&
             last.height == 1080;
    });
    if (docked) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "at " << last.x << "," << last.y << " " << last.width
                                         << "x" << last.height << " viewable " << last.viewable;
  }

  // A window of this process that takes the focus.
  void focusAnotherWindow() {
    other_ = std::make_unique<QWindow>();
    other_->setGeometry(200, 200, 300, 200);
    other_->show();
    ASSERT_TRUE(waitUntil([&] { return other_->isExposed(); }));
    run("xdotool", {"windowactivate", QString::number(other_->winId())});
  }

  std::unique_ptr<X11Connection> x11_;
  std::unique_ptr<QWindow> other_;
};

TEST_F(PopupProgram, SlidesInDockedOneSecondAfterStartUpAndWritesTheAutostartEntry) {
  Program program;
  program.start();
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  QElapsedTimer sinceStartUp;
  sinceStartUp.start();
  std::optional<qint64> shownAfter;
  bool sawSlideFrame = false;
  int lastX = 0;
  const bool docked = waitUntil([&] {
    const auto window = popup();
    if (!window) {
      return false;
    }
    const Geometry g = geometry(*window);
    if (g.viewable && !shownAfter) {
      shownAfter = sinceStartUp.elapsed();
    }
    sawSlideFrame = sawSlideFrame || (g.viewable && g.x > 1520);
    lastX = g.x;
    return g.viewable && g.x == 1520;
  });
  if (!docked) {
    program.dumpStacks();
  }
  program.waitForOutput("\n", 0);
  ASSERT_TRUE(docked) << "at " << lastX << "\n" << program.output().toStdString();
  ASSERT_TRUE(shownAfter);
  EXPECT_GE(*shownAfter, 800) << "shown before the delayed start-up";
  EXPECT_TRUE(sawSlideFrame) << "no frame of the slide was seen";
  EXPECT_TRUE(waitDocked());

  QFile entry(program.autostartFile());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  EXPECT_TRUE(entry.readAll().contains("\nExec=\"" VELLICOR_EXE "\" /startup\n"));
  EXPECT_EQ(program.terminate(), 0);
}

TEST_F(PopupProgram, StartedAtLoginStaysHiddenUntilASecondStart) {
  Program program;
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete (started at login)"));
  spin(2500);
  EXPECT_FALSE(viewable());
  const bool written = QFile::exists(program.autostartFile());
  if (!written) {
    program.dumpStacks();
  }
  program.waitForOutput("\n", 0);
  EXPECT_TRUE(written) << program.output().toStdString();
  EXPECT_EQ(program.startAgain(), 0);
  EXPECT_TRUE(waitDocked());
}

TEST_F(PopupProgram, AnotherWindowTakingTheFocusHidesItUnlessKeptOnTop) {
  if (!withWindowManager()) {
    GTEST_SKIP() << "focus follows activation only under a window manager";
  }
  for (const bool keepOnTop : {false, true}) {
    Program program(keepOnTop ? ", \"keep_on_top\": {\"bool\": true}" : "");
    program.start();
    ASSERT_TRUE(waitDocked()) << "keep on top " << keepOnTop;
    spin(300);
    focusAnotherWindow();
    if (keepOnTop) {
      spin(1500);
      EXPECT_TRUE(viewable());
    } else {
      EXPECT_TRUE(waitUntil([&] { return !viewable(); }, 5000));
    }
    EXPECT_EQ(program.terminate(), 0);
    other_.reset();
  }
}

TEST_F(PopupProgram, RestingAtTheEdgeShowsItOnceWithinTheCoolDown) {
  if (!withWindowManager()) {
    GTEST_SKIP() << "hiding by a focus change needs a window manager";
  }
  Program program(", \"slide_animation\": {\"bool\": false}");
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  ASSERT_FALSE(viewable());
  // The edge monitor starts with the desktop services, a moment after start-up; the runner
  // sees only moves, so the pointer goes along the edge until the pop-up comes.
  bool shown = false;
  for (int i = 0; i < 40 && !shown; ++i) {
    pointerTo(1919, 500 + (i % 2) * 40);
    shown = waitUntil([&] { return viewable(); }, 250);
  }
  ASSERT_TRUE(shown);
  QElapsedTimer sinceShown;
  sinceShown.start();

  // Hidden again at once (no slide), then back at the edge inside the 800 ms cool-down.
  // (Each place is held long enough for the runner to see it.)
  focusAnotherWindow();
  ASSERT_TRUE(waitUntil([&] { return !viewable(); }, 3000));
  pointerTo(960, 540);
  spin(60);
  pointerTo(1919, 540);
  if (sinceShown.elapsed() > 450) {
    GTEST_SKIP() << "too slow to come back within the cool-down";
  }
  waitUntil([&] { return sinceShown.elapsed() > 700; });
  EXPECT_FALSE(viewable()) << "a second trigger within the cool-down";

  // After the cool-down the next rest shows it again.
  waitUntil([&] { return sinceShown.elapsed() > 1000; });
  pointerTo(960, 540);
  spin(100);
  pointerTo(1919, 540);
  EXPECT_TRUE(waitUntil([&] { return viewable(); }, 5000));
}

TEST_F(PopupProgram, AltF4SavesTheWidthAndHidesWithoutEnding) {
  if (!withWindowManager()) {
    GTEST_SKIP() << "Alt+F4 is the window manager's";
  }
  Program program;
  program.start();
  ASSERT_TRUE(waitDocked());
  spin(300);
  run("xdotool", {"key", "alt+F4"});
  EXPECT_TRUE(waitUntil([&] { return !viewable(); }, 5000));
  EXPECT_TRUE(program.running());
  EXPECT_EQ(program.storedWidth(), std::optional<double>(400));
}

TEST_F(PopupProgram, UserMoveRedocksAndUserResizeStoresTheWidth) {
  if (!withWindowManager()) {
    GTEST_SKIP() << "the user moves windows through the window manager";
  }
  Program program(", \"keep_on_top\": {\"bool\": true}");
  program.start();
  ASSERT_TRUE(waitDocked());
  const QString id = QString::number(*popup());
  run("xdotool", {"windowmove", id, "600", "200"});
  EXPECT_TRUE(waitDocked());
  EXPECT_EQ(program.storedWidth(), std::nullopt);
  spin(500);  // the re-dock's last frames land within a pixel of the edge
  run("xdotool", {"windowsize", id, "500", "1080"});
  EXPECT_TRUE(waitDocked(500));
  EXPECT_TRUE(waitUntil([&] { return program.storedWidth() == std::optional<double>(500); }));
}

// The pointer drags the docked pop-up's inner (left) edge, held 2 pixels inside the window,
// from one width to another in steps, and lets go.
void dragInnerEdge(int fromWidth, int toWidth) {
  const auto x = [](int width) { return QString::number(1920 - width + 2); };
  run("xdotool", {"mousemove", x(fromWidth), "540"});
  spin(150);
  run("xdotool", {"mousedown", "1"});
  spin(100);
  constexpr int kSteps = 10;
  for (int i = 1; i <= kSteps; ++i) {
    run("xdotool", {"mousemove", x(fromWidth + (toWidth - fromWidth) * i / kSteps), "540"});
    spin(30);
  }
  spin(200);
  run("xdotool", {"mousemove", x(toWidth), "540"});
  spin(200);
  run("xdotool", {"mouseup", "1"});
}

// With a window manager the band hands the drag to it; without one the band resizes itself.
TEST_F(PopupProgram, DraggingTheInnerEdgeResizesWithinTheLimitsAndStoresTheWidth) {
  Program program;
  program.start();
  ASSERT_TRUE(waitDocked());
  spin(500);
  dragInnerEdge(400, 500);
  EXPECT_TRUE(waitDocked(500));
  EXPECT_TRUE(waitUntil([&] { return program.storedWidth() == std::optional<double>(500); }))
      << program.storedWidth().value_or(-1) << "\n"
      << program.output().toStdString();
  EXPECT_TRUE(viewable()) << "the drag hid the pop-up";

  spin(300);
  dragInnerEdge(500, 900);
  EXPECT_TRUE(waitDocked(650)) << "not held at the widest";
  EXPECT_TRUE(waitUntil([&] { return program.storedWidth() == std::optional<double>(650); }));
}

// The OpenGL driver a process has loaded, from its mappings (Mesa's are "<name>_dri.so").
bool openGlDriverLoaded(qint64 pid) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("_dri.so");
}

// The test display has no direct rendering, so OpenGL there would be Mesa's software
// rasteriser: the program draws with Qt Quick's own and loads no OpenGL driver, also once
// shown. A renderer the user names stands.
TEST_F(PopupProgram, DrawsWithoutOpenGlWhereItWouldRasteriseInSoftware) {
  if (withWindowManager()) {
    GTEST_SKIP() << "the same without a window manager";
  }
  for (const QString& named : {QString(), QStringLiteral("rhi")}) {
    Program program;
    if (!named.isEmpty()) {
      program.setEnv("QT_QUICK_BACKEND", named);
    }
    program.start();
    ASSERT_TRUE(waitDocked()) << named.toStdString();
    spin(300);  // a frame after the slide's end
    EXPECT_EQ(openGlDriverLoaded(program.pid()), !named.isEmpty())
        << "QT_QUICK_BACKEND=" << named.toStdString();
    EXPECT_EQ(program.terminate(), 0);
  }
}

TEST_F(PopupProgram, ResumeFromSleepRereadsTheClipboard) {
  // A private bus stands in for the system bus, with a fake logind on it.
  QProcess bus;
  bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
  ASSERT_TRUE(bus.waitForReadyRead(10000));
  const QString address = QString::fromUtf8(bus.readLine()).trimmed();
  QProcess logind;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SYSTEM_BUS_ADDRESS", address);
  logind.setProcessEnvironment(env);
  logind.start(FAKE_LOGIND_EXE, {});
  ASSERT_TRUE(logind.waitForReadyRead(10000));
  ASSERT_EQ(logind.readLine().trimmed(), "ready");

  Program program;
  program.setEnv("DBUS_SYSTEM_BUS_ADDRESS", address);
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  spin(1500);
  logind.write("wake\n");
  const bool woke = program.waitForOutput("System woke up: reading the clipboard", 10000);
  if (!woke) {
    program.dumpStacks();
  }
  EXPECT_TRUE(woke) << program.output().toStdString();
  EXPECT_EQ(program.terminate(), 0);
  logind.kill();
  bus.kill();
  logind.waitForFinished(3000);
  bus.waitForFinished(3000);
}

}  // namespace
}  // namespace vellicor::app

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
