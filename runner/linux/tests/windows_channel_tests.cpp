/*
 * Drives the runner's "vellicor/windows" method channel as the application does: a
 * WindowsChannelServer bound to a real PopupWindow sits on one end of an in-process
 * LocalMessengerPair and a MethodChannel on the other, so each call is answered before
 * invokeMethod returns. The tests cover window placement and frame colour, desktop queries backed
 * by a fake settings portal, copying images to the clipboard, simulated paste into a focused
 * QLineEdit while modifiers are held, and the screen-edge monitor moved by XTest pointer events.
 * The server calls back over the same channel with edgeTrigger, whose arguments the fixture
 * records in triggers_.
 */
#include "desktop/desktop_preferences.h"
#include "platform/channel/local_messenger.h"
#include "platform/channel/method_channel.h"
#include "runner/common/runner_messages.h"
#include "services/windows_channel_server.h"
#include "tests/desktop_test_support.h"
#include "tests/hostile_files.h"
#include "x11/pointer_poller.h"
#include "x11/popup_window.h"
#include "x11/x11_connection.h"
#include "x11/x11_keyboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vellicor::runner::x11 {
namespace {

using channel::EncodableMap;
using channel::EncodableValue;
using channel::MethodResponse;
using testing::runProgram;
using testing::spin;
using testing::waitUntil;

// Key codes in the form X11Keyboard takes; TearDown lets go of these three if a test leaves them
// down.
constexpr std::uint16_t kLeftControl = 0xA2;
constexpr std::uint16_t kLeftShift = 0xA0;
constexpr std::uint16_t kV = 0x56;

// The application's side of "vellicor/windows" against the real runner side in this process.
class WindowsChannel : public ::testing::Test {
 protected:
  // The window must exist before the server, which is given references to it and to the first
  // messenger; the application channel takes the second messenger.
  void SetUp() override {
    x11_ = X11Connection::open();
    ASSERT_NE(x11_, nullptr);
    window_ = std::make_unique<PopupWindow>(*x11_);
    server_ = std::make_unique<WindowsChannelServer>(*x11_, *window_, messengers_.first());
    app_ = std::make_unique<channel::MethodChannel>(messengers_.second(), kWindowsChannelName);
    // The application side answers every call from the server with success, recording only the
    // arguments of edgeTrigger.
    app_->setMethodCallHandler([this](const channel::MethodCall& call, channel::MethodResult r) {
      if (call.method == "edgeTrigger") {
        triggers_.push_back(call.arguments);
      }
      r.success();
    });
    keyboard_ = std::make_unique<X11Keyboard>(*x11_);
  }
  void TearDown() override {
    // Lets go of any of the three keys still down (a failing test, or the xdotool keydown below),
    // so later tests do not start with stuck modifiers.
    for (std::uint16_t key : {kLeftControl, kLeftShift, kV}) {
      if (keyboard_->isKeyHeld(key)) {
        keyboard_->sendKey(key, true);
      }
    }
    // Pushes the queued key events to the server before the fixture is torn down.
    keyboard_->flush();
  }

  // Calls a method; the in-process messenger answers before invokeMethod returns.
  MethodResponse call(const std::string& method, EncodableValue arguments = {}) {
    std::optional<MethodResponse> response;
    app_->invokeMethod(method, std::move(arguments),
                       [&](MethodResponse r) { response = std::move(r); });
    // If no answer came synchronously the test fails here and notImplemented is returned in its
    // place.
    EXPECT_TRUE(response) << method << " was not answered at once";
    return response.value_or(MethodResponse::notImplemented());
  }
  // A failed call marks the test failed but still returns the response's value.
  EncodableValue value(const std::string& method, EncodableValue arguments = {}) {
    const MethodResponse response = call(method, std::move(arguments));
    EXPECT_TRUE(response.isSuccess()) << method;
    return response.value;
  }

  // The window's origin in root coordinates and native pixels, bypassing the toolkit's scaling.
  QPoint nativePosition() const {
    Window child = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(x11_->display(), window_->nativeWindow(), x11_->root(), 0, 0, &x, &y,
                          &child);
    return {x, y};
  }
  // 0 when the window manager has not set _NET_ACTIVE_WINDOW.
  unsigned long activeWindow() const {
    return x11_->property32First(x11_->root(), x11_->atom("_NET_ACTIVE_WINDOW"), XA_WINDOW)
        .value_or(0);
  }

  std::unique_ptr<X11Connection> x11_;
  std::unique_ptr<PopupWindow> window_;
  // Declared before server_ and app_, so it is destroyed after them; members are destroyed in
  // reverse order.
  channel::LocalMessengerPair messengers_;
  std::unique_ptr<WindowsChannelServer> server_;
  std::unique_ptr<channel::MethodChannel> app_;
  std::unique_ptr<X11Keyboard> keyboard_;
  std::vector<EncodableValue> triggers_;
};

TEST_F(WindowsChannel, WindowMethodsActOnTheRunnerWindow) {
  // getDwmBounds answers 0 both with a window and, below, without one.
  EXPECT_EQ(value("getDwmBounds"), EncodableValue(0));
  EXPECT_EQ(value("setFrameChanged"), EncodableValue(true));
  // A COLORREF is 0x00BBGGRR.
  EXPECT_EQ(value("setDmwBorderColor", EncodableMap{{"color", 0x3366CC}}), EncodableValue(true));
  // 0x3366CC read as 0x00BBGGRR gives red 0xCC, green 0x66 and blue 0x33.
  EXPECT_EQ(window_->borderColor(), QColor(0xCC, 0x66, 0x33));

  // Hidden: placed in native pixels, scale × position truncated.
  EXPECT_EQ(value("moveWindowNA", EncodableMap{{"x", 100.7}, {"y", 20.2}, {"scaleFactor", 1.5}}),
            EncodableValue(true));
  // 100.7 × 1.5 = 151.05 truncates to 151, and 20.2 × 1.5 = 30.3 to 30.
  EXPECT_TRUE(waitUntil([&] { return nativePosition() == QPoint(151, 30); }))
      << nativePosition().x() << "," << nativePosition().y();
  // Without scaleFactor the call answers false and leaves the window in place, as the 151,30 check
  // after showing confirms.
  EXPECT_EQ(value("moveWindowNA", EncodableMap{{"x", 1.0}, {"y", 2.0}}), EncodableValue(false));

  EXPECT_EQ(value("showActivate"), EncodableValue(true));
  EXPECT_TRUE(waitUntil([&] { return window_->isExposed() && window_->isActive(); }));
  EXPECT_EQ(activeWindow(), window_->nativeWindow());
  // Showing keeps the place it was moved to.
  EXPECT_EQ(nativePosition(), QPoint(151, 30));

  // Centred in the window manager's work area (the whole 1920 x 1080 screen here).
  EXPECT_EQ(value("centerWindow"), EncodableValue(true));
  // With the 500 x 600 window: (1920 − 500) / 2 = 710 and (1080 − 600) / 2 = 240.
  EXPECT_TRUE(waitUntil([&] { return nativePosition() == QPoint(710, 240); }))
      << nativePosition().x() << "," << nativePosition().y();
  EXPECT_EQ(value("moveWindowNA", EncodableMap{{"x", 40}, {"y", 50}, {"scaleFactor", 1.0}}),
            EncodableValue(true));
  EXPECT_TRUE(waitUntil([&] { return nativePosition() == QPoint(40, 50); }));
  // The frame is drawn on the window's edge pixels, above the content.
  window_->update();
  spin(300);
  // Captures the single root pixel at the window's top-left corner, 40,50, as text; finding the
  // border colour there shows the frame is drawn over the content.
  const QString corner = QString::fromUtf8(
      runProgram("import", {"-window", "root", "-crop", "1x1+40+50", "-depth", "8", "txt:-"})
          .output);
  EXPECT_TRUE(corner.contains("#CC6633")) << corner.toStdString();

  // Without a window every window method answers false or 0.
  window_->destroy();
  EXPECT_EQ(value("showActivate"), EncodableValue(false));
  EXPECT_EQ(value("centerWindow"), EncodableValue(false));
  EXPECT_EQ(value("setFrameChanged"), EncodableValue(false));
  EXPECT_EQ(value("setDmwBorderColor", EncodableMap{{"color", 0x616161}}), EncodableValue(false));
  EXPECT_EQ(value("getDwmBounds"), EncodableValue(0));
  EXPECT_EQ(value("moveWindowNA", EncodableMap{{"x", 1.0}, {"y", 2.0}, {"scaleFactor", 1.0}}),
            EncodableValue(false));
}

TEST_F(WindowsChannel, DesktopQueriesAnswerWithoutErrors) {
  // False with no portal on the bus.
  EXPECT_EQ(value("isHighContrast"), EncodableValue(false));
  // No settings portal on the test session bus.
  EXPECT_EQ(value("isDarkTaskbar"), EncodableValue(false));
  // The test session bus can start a notification server (dunst's service file).
  EXPECT_EQ(value("isNotificationsEnabled"), EncodableValue(true));
  // Passing appUserModelId does not change the answer.
  EXPECT_EQ(value("isNotificationsEnabled", EncodableMap{{"appUserModelId", "vellicor.desktop"}}),
            EncodableValue(true));
  EXPECT_TRUE(call("noSuchMethod").isNotImplemented());
  // A missing file, a missing argument and a non-string path each answer false rather than an
  // error.
  EXPECT_EQ(value("copyImage", EncodableMap{{"imagePath", "/nonexistent/picture.png"}}),
            EncodableValue(false));
  EXPECT_EQ(value("copyImage"), EncodableValue(false));
  EXPECT_EQ(value("copyImage", EncodableMap{{"imagePath", 42}}), EncodableValue(false));
}

TEST_F(WindowsChannel, CopyImageOfAFifoIsAnsweredFalseAtOnce) {
  QTemporaryDir dir;
  // The name ends in .png, so only the file's type, not its name, shows it is no image.
  const std::filesystem::path fifo = QFile::encodeName(dir.filePath("pipe.png")).toStdString();
  ASSERT_TRUE(testing::makeHostile(fifo, testing::Hostile::fifo));
  std::optional<EncodableValue> answer;
  // A bound for hangs only.
  EXPECT_TRUE(testing::returnsInTime(
      [&] {
        answer = value("copyImage", EncodableMap{{"imagePath", fifo.string()}});
      },
      fifo, std::chrono::seconds(5)));
  // answer stays nullopt if the call never returned, so this also fails in that case.
  EXPECT_EQ(answer, EncodableValue(false));
}

// A settings portal on the test's session bus while it lives.
class FakePortal {
 public:
  // `contrast` negative: the portal has no contrast setting.
  explicit FakePortal(int scheme, int contrast = -1) {
    // The helper receives the scheme and, only when contrast is 0 or more, the contrast.
    QStringList arguments{QString::number(scheme)};
    if (contrast >= 0) {
      arguments.append(QString::number(contrast));
    }
    process_.start(QStringLiteral(FAKE_PORTAL_EXE), arguments);
    // registered_ becomes true only once the portal's name appears on the session bus; tests
    // assert it before querying.
    registered_ = waitUntil([] {
      return QDBusConnection::sessionBus()
          .interface()
          ->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
          .value();
    });
  }
  // Kills the helper and then waits until its name leaves the bus, so the next portal or an
  // absence check does not see a stale owner.
  ~FakePortal() {
    process_.kill();
    process_.waitForFinished(5000);
    waitUntil([] {
      return !QDBusConnection::sessionBus()
                  .interface()
                  ->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
                  .value();
    });
  }
  bool registered() const { return registered_; }

 private:
  QProcess process_;
  bool registered_ = false;
};

TEST_F(WindowsChannel, DarkTaskbarFollowsThePortalColourScheme) {
  // With no portal the answer is nullopt, not false.
  EXPECT_EQ(desktop::portalPrefersDark(), std::nullopt);
  {
    FakePortal portal(1);
    ASSERT_TRUE(portal.registered());
    // Scheme 1 reads as dark; schemes 0 and 2 below read as not dark.
    EXPECT_EQ(desktop::portalPrefersDark(), std::optional<bool>(true));
    EXPECT_EQ(value("isDarkTaskbar"), EncodableValue(true));
  }
  for (int scheme : {0, 2}) {
    FakePortal portal(scheme);
    ASSERT_TRUE(portal.registered());
    EXPECT_EQ(desktop::portalPrefersDark(), std::optional<bool>(false)) << scheme;
    EXPECT_EQ(value("isDarkTaskbar"), EncodableValue(false)) << scheme;
  }
}

// The portal starts after the services: its contrast is read when it appears, and forgotten
// when it goes.
TEST_F(WindowsChannel, HighContrastIsThePortalsContrastSetting) {
  EXPECT_EQ(value("isHighContrast"), EncodableValue(false));
  {
    FakePortal portal(0, 1);
    ASSERT_TRUE(portal.registered());
    // Polled because the server learns of the portal's appearance only after it registers.
    EXPECT_TRUE(waitUntil([&] { return value("isHighContrast") == EncodableValue(true); }));
  }
  EXPECT_TRUE(waitUntil([&] { return value("isHighContrast") == EncodableValue(false); }));
  // A portal with contrast 0; the spin gives the server time to read it, so a leftover true would
  // show here.
  FakePortal normal(1, 0);
  ASSERT_TRUE(normal.registered());
  spin(200);
  EXPECT_EQ(value("isHighContrast"), EncodableValue(false));
}

TEST_F(WindowsChannel, CopyImageAndFrontAppNameGoThroughTheChannel) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("p.png"));
  // A 12 x 7 blue image saved as PNG; copying it must publish image/png on the clipboard.
  QImage image(12, 7, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(path));
  EXPECT_EQ(value("copyImage", EncodableMap{{"imagePath", path.toStdString()}}),
            EncodableValue(true));
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));

  EXPECT_EQ(value("showActivate"), EncodableValue(true));
  ASSERT_TRUE(waitUntil([&] { return activeWindow() == window_->nativeWindow(); }));
  // The active window belongs to this test process, so with no desktop entry naming the test
  // binary the answer falls back to its file name.
  const std::string self =
      std::filesystem::path(QCoreApplication::applicationFilePath().toStdString())
          .filename()
          .string();
  EXPECT_EQ(value("getFrontAppName"), EncodableValue(self));
}

class PasteTarget : public WindowsChannel {
 protected:
  void focusEditor() {
    // Set first so the paste produces known text.
    QGuiApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    edit_.show();
    edit_.activateWindow();
    // Paste keystrokes go to the focused window, so the editor must be both active and focused
    // before simulatePaste.
    ASSERT_TRUE(waitUntil([&] { return edit_.hasFocus() && edit_.isActiveWindow(); }));
  }
  QLineEdit edit_;
};

TEST_F(PasteTarget, PastesWithNothingHeld) {
  focusEditor();
  EXPECT_EQ(value("simulatePaste"), EncodableValue(true));
  EXPECT_TRUE(waitUntil([&] { return edit_.text() == QStringLiteral("from the clipboard"); }))
      << edit_.text().toStdString();
  // Lets the key releases reach the server before the held checks.
  spin(100);
  EXPECT_FALSE(keyboard_->isKeyHeld(0x11));
  EXPECT_FALSE(keyboard_->isKeyHeld(kV));
}

TEST_F(PasteTarget, PastesAroundHeldControlShiftAndLeavesThemDown) {
  focusEditor();
  // The paste-previous hotkey Ctrl+Shift+V, still held.
  runProgram(QStringLiteral("xdotool"),
             {QStringLiteral("keydown"), QStringLiteral("ctrl+shift+v")});
  // xdotool's keydown leaves the keys pressed at the server, where X11Keyboard sees them.
  ASSERT_TRUE(keyboard_->isKeyHeld(kLeftControl));
  ASSERT_TRUE(keyboard_->isKeyHeld(kLeftShift));
  spin(100);
  // Cleared so only the paste's text can satisfy the check below.
  edit_.clear();
  EXPECT_EQ(value("simulatePaste"), EncodableValue(true));
  EXPECT_TRUE(waitUntil([&] { return edit_.text() == QStringLiteral("from the clipboard"); }))
      << edit_.text().toStdString();
  // The user still holds Control and Shift, so they stay down, while V, which xdotool also
  // pressed, ends up released.
  EXPECT_TRUE(keyboard_->isKeyHeld(kLeftControl));
  EXPECT_TRUE(keyboard_->isKeyHeld(kLeftShift));
  EXPECT_FALSE(keyboard_->isKeyHeld(kV));
}

// The edge monitor, driven by real pointer moves.
class EdgeMonitorOnX11 : public WindowsChannel {
 protected:
  void SetUp() override {
    WindowsChannel::SetUp();
    // The coordinates in these tests assume a 1920 x 1080 screen.
    screen_ = primaryScreenNativeGeometry().size();
    ASSERT_EQ(screen_, QSize(1920, 1080));
  }
  // Moves the pointer as a mouse does, by a device event (XTest), not by a warp: the
  // monitor follows the device's motion events, which a warp does not make.
  static void moveTo(int x, int y) {
    // One connection kept for the whole process; static because moveTo is static.
    static const std::unique_ptr<X11Connection> x11 = X11Connection::open();
    XTestFakeMotionEvent(x11->display(), -1, x, y, CurrentTime);
    x11->sync();
    // 60 ms after each move lets the monitor see that position before the next one.
    spin(60);
  }
  void start(bool onRight, int dwellMs, int cooldownMs = 800) {
    // Every test here uses threshold 1; only side, dwell and cool-down vary.
    ASSERT_EQ(value("startEdgeMonitor", EncodableMap{{"onRight", onRight},
                                                     {"threshold", 1},
                                                     {"dwellMs", dwellMs},
                                                     {"cooldownMs", cooldownMs}}),
              EncodableValue(true));
  }
  // Counts the edgeTrigger calls the application side received.
  std::size_t fired() const { return triggers_.size(); }
  QSize screen_;
};

TEST_F(EdgeMonitorOnX11, FiresOnceAfterTheDwellAndReArmsOnlyPastTheBand) {
  // Starting away from the edge, the monitor begins outside it.
  moveTo(900, 500);
  start(true, 200);
  // The rightmost column, 1919 on the 1920-wide screen.
  const int edge = screen_.width() - 1;
  moveTo(edge, 500);
  // Checked right after a 60 ms move, well inside the 200 ms dwell.
  EXPECT_EQ(fired(), 0u) << "before the dwell";
  ASSERT_TRUE(waitUntil([&] { return fired() == 1; }, 2000));
  EXPECT_EQ(triggers_.front(), EncodableValue(EncodableMap{{"onRight", true}}));
  // Resting and moving along the edge fire no more.
  spin(400);
  moveTo(edge, 520);
  spin(300);
  EXPECT_EQ(fired(), 1u);

  // Inside the band (5 px from the edge) and back: still the same visit.
  moveTo(edge - 5, 520);
  moveTo(edge, 520);
  spin(500);
  EXPECT_EQ(fired(), 1u);

  // Past the band and back, after the cool-down: a new visit.
  moveTo(edge - 6, 520);
  moveTo(edge, 520);
  EXPECT_TRUE(waitUntil([&] { return fired() == 2; }, 2000));
}

TEST_F(EdgeMonitorOnX11, CornerBandsStayQuiet) {
  moveTo(900, 500);
  start(true, 0);
  const int edge = screen_.width() - 1;
  moveTo(edge, 10);
  moveTo(edge, screen_.height() - 5);
  // y 23 stays quiet and y 24 fires, so the top corner band covers rows 0 to 23; y 1075 near the
  // bottom is quiet as well.
  moveTo(edge, 23);
  spin(300);
  EXPECT_EQ(fired(), 0u);
  moveTo(edge, 24);
  EXPECT_TRUE(waitUntil([&] { return fired() == 1; }, 2000));
}

TEST_F(EdgeMonitorOnX11, CooldownHoldsBackAQuickSecondVisit) {
  moveTo(900, 500);
  // Left edge, no dwell and an 800 ms cool-down.
  start(false, 0, 800);
  moveTo(0, 500);
  ASSERT_TRUE(waitUntil([&] { return fired() == 1; }, 2000));
  EXPECT_EQ(triggers_.front(), EncodableValue(EncodableMap{{"onRight", false}}));
  // Away and back at once: re-armed, but within the cool-down.
  moveTo(50, 500);
  moveTo(0, 500);
  // About 330 ms since the first trigger, still within the cool-down.
  spin(200);
  EXPECT_EQ(fired(), 1u);
  // After the cool-down the next visit fires.
  spin(700);
  moveTo(50, 500);
  moveTo(0, 500);
  EXPECT_TRUE(waitUntil([&] { return fired() == 2; }, 2000));

  // Stopped: no more triggers.
  EXPECT_EQ(value("stopEdgeMonitor"), EncodableValue(true));
  // After stopEdgeMonitor the same away-and-back that fired above must fire nothing.
  moveTo(50, 500);
  moveTo(0, 500);
  spin(300);
  EXPECT_EQ(fired(), 2u);
}

}  // namespace
}  // namespace vellicor::runner::x11
