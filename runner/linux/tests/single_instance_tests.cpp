/*
 * Tests single-instance behaviour on a live X display: the runner's pop-up window is found by its
 * class, and a second start of the executable sends an instance message to that window and exits
 * with code 0 instead of opening another. LocalRunner builds an in-process PopupWindow with an
 * InstanceMessageFilter that routes commands to it. Other tests start the real executable with
 * QProcess and talk to its window through postInstanceMessage. The keyring test runs a private
 * dbus-daemon with a holding secrets service to check that ending an instance with keyring calls
 * pending still exits cleanly, and the DPI test checks that native geometry scales with Xft.dpi.
 */
#include "tests/desktop_test_support.h"
#include "x11/instance_message_filter.h"
#include "x11/popup_window.h"
#include "x11/single_instance.h"
#include "x11/x11_connection.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <utility>

namespace vellicor::runner::x11 {
namespace {

using testing::runProgram;
using testing::spin;
using testing::waitUntil;

// Position in root coordinates and size in device pixels, read from the X server directly so the
// toolkit's own scaling cannot hide a difference.
struct NativeGeometry {
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
};

NativeGeometry nativeGeometry(const X11Connection& x11, XWindow window) {
  NativeGeometry g;
  Window root = 0;
  Window child = 0;
  int x = 0;
  int y = 0;
  unsigned border = 0;
  unsigned depth = 0;
  // XGetGeometry's position is relative to the parent, which under a window manager can be a
  // frame, so only width and height are kept from it; the position comes from translating the
  // window's origin to the root.
  XGetGeometry(x11.display(), window, &root, &x, &y, &g.width, &g.height, &border, &depth);
  XTranslateCoordinates(x11.display(), window, x11.root(), 0, 0, &g.x, &g.y, &child);
  return g;
}

// Reads a 32-bit ATOM-list property and resolves each atom to its name; a missing or mistyped
// property gives an empty list.
std::vector<std::string> atomNames(const X11Connection& x11, XWindow window, const char* prop) {
  std::vector<std::string> names;
  for (unsigned long atom :
       x11.property32(window, x11.atom(prop), XA_ATOM).value_or(std::vector<unsigned long>{})) {
    // XGetAtomName returns a server-allocated string that is copied into the vector and then
    // released with XFree.
    char* name = XGetAtomName(x11.display(), atom);
    names.emplace_back(name);
    XFree(name);
  }
  return names;
}

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test needs its own display connection; the ASSERT in SetUp stops the test body when
    // none can be opened.
    x11_ = X11Connection::open();
    ASSERT_NE(x11_, nullptr);
  }

  // The pop-up of this process, wired as the runner wires it.
  struct LocalRunner {
    // window is declared before filter, so it is built first and its native window id exists when
    // the filter receives it. The filter's callback captures this, so a LocalRunner must stay
    // where it was constructed.
    explicit LocalRunner(const X11Connection& x11)
        : window(x11),
          filter(static_cast<std::uint32_t>(window.nativeWindow()),
                 static_cast<std::uint32_t>(x11.atom(kInstanceMessageType)),
                 [this](long command) { window.handleInstanceCommand(command); }) {}
    PopupWindow window;
    InstanceMessageFilter filter;
  };

  std::unique_ptr<X11Connection> x11_;
};

TEST_F(SingleInstance, WindowIsCreatedHiddenWithItsClassTypeStateAndPlace) {
  LocalRunner runner(*x11_);
  const XWindow window = runner.window.nativeWindow();
  EXPECT_FALSE(runner.window.isVisible());
  // A second start locates the first instance this way, so the lookup must return exactly this
  // window.
  EXPECT_EQ(findRunnerWindow(*x11_), std::optional<XWindow>(window));
  const auto cls = x11_->windowClass(window);
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->second, kRunnerWindowClass);

  const auto types = atomNames(*x11_, window, "_NET_WM_WINDOW_TYPE");
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front(), "_NET_WM_WINDOW_TYPE_UTILITY");
  auto states = atomNames(*x11_, window, "_NET_WM_STATE");
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE"), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end());
  EXPECT_TRUE(runner.window.flags().testFlag(Qt::FramelessWindowHint));

  const NativeGeometry g = nativeGeometry(*x11_, window);
  // At the default DPI the window sits at 10,10 and is 500 x 600; the DPI test expects 1.5 times
  // each of these.
  EXPECT_EQ(g.x, 10);
  EXPECT_EQ(g.y, 10);
  EXPECT_EQ(g.width, 500u);
  EXPECT_EQ(g.height, 600u);

  // Shown, hidden and shown again (the window manager drops the state on withdrawal).
  runner.window.show();
  ASSERT_TRUE(waitUntil([&] { return runner.window.isExposed(); }));
  runner.window.hide();
  // Gives the unmap time to reach the window manager before the window is shown again.
  spin(200);
  runner.window.show();
  ASSERT_TRUE(waitUntil([&] { return runner.window.isExposed(); }));
  states = atomNames(*x11_, window, "_NET_WM_STATE");
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE"), states.end());
  // Mapped under the window manager, the window is still found.
  EXPECT_EQ(findRunnerWindow(*x11_), std::optional<XWindow>(window));
}

TEST_F(SingleInstance, SecondStartExitsZeroAndTheHiddenWindowReportsShow) {
  LocalRunner runner(*x11_);
  QSignalSpy shows(&runner.window, &PopupWindow::showRequested);
  // runProgram returns once the second process exits; finished guards against a hang before its
  // exit code is trusted.
  const auto second = runProgram(QStringLiteral(VELLICOR_EXE), {});
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(waitUntil([&] { return shows.count() == 1; }));
  spin(200);
  // The extra 200 ms after the first emission checks that the show request was not delivered
  // twice.
  EXPECT_EQ(shows.count(), 1);
}

// With the window already visible a show command emits nothing, and command 7, which is unknown,
// emits neither showRequested nor destroyRequested.
TEST_F(SingleInstance, VisibleWindowIgnoresTheShowMessage) {
  LocalRunner runner(*x11_);
  runner.window.show();
  ASSERT_TRUE(waitUntil([&] { return runner.window.isExposed(); }));
  QSignalSpy shows(&runner.window, &PopupWindow::showRequested);
  QSignalSpy destroys(&runner.window, &PopupWindow::destroyRequested);
  const auto second = runProgram(QStringLiteral(VELLICOR_EXE), {});
  EXPECT_EQ(second.exitCode, 0);
  // Unknown commands do nothing either.
  ASSERT_TRUE(postInstanceMessage(*x11_, runner.window.nativeWindow(), 7));
  spin(300);
  EXPECT_EQ(shows.count(), 0);
  EXPECT_EQ(destroys.count(), 0);
}

// Starts the real executable and waits until its window exists.
std::optional<XWindow> startRunner(QProcess& process, const X11Connection& x11) {
  process.setProgram(QStringLiteral(VELLICOR_EXE));
  process.start();
  // nullopt when the process cannot start within 10 s.
  if (!process.waitForStarted(10000)) {
    return std::nullopt;
  }
  // The runner window of that process, not one of a test window that is still going away.
  const Atom pidAtom = x11.atom("_NET_WM_PID");
  std::optional<XWindow> window;
  waitUntil(
      [&] {
        window = findRunnerWindow(x11);
        // Comparing _NET_WM_PID with the child's pid; waitUntil's result is not checked, so on
        // timeout window keeps whatever the last poll found.
        return window && x11.property32First(*window, pidAtom, XA_CARDINAL) ==
                             static_cast<unsigned long>(process.processId());
      },
      10000);
  return window;
}

// The second start reaches the first instance's window and exits 0 without ending it; only the
// destroy message ends the first, with a normal exit and its window removed.
TEST_F(SingleInstance, DestroyMessageEndsTheRunningInstanceWithCodeZero) {
  QProcess first;
  const auto window = startRunner(first, *x11_);
  ASSERT_TRUE(window);
  // A second start does not end the first.
  EXPECT_EQ(runProgram(QStringLiteral(VELLICOR_EXE), {}).exitCode, 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  ASSERT_TRUE(postInstanceMessage(*x11_, *window, kInstanceDestroy));
  ASSERT_TRUE(first.waitForFinished(10000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_FALSE(findRunnerWindow(*x11_));
}

// A keyring that holds every call until told to answer; then it refuses them all.
class HoldingKeyring final : public QDBusVirtualObject {
 public:
  // Each call is stored unanswered and reported as handled, so the caller's D-Bus call stays
  // pending until refuseHeld.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
    held_.append(message);
    // The connection is kept so replies can be sent later from refuseHeld.
    bus_ = bus;
    return true;
  }
  QString introspect(const QString& /*path*/) const override { return {}; }
  qsizetype heldCount() const { return held_.size(); }
  void refuseHeld() {
    // std::exchange empties the held list before replying, so calls arriving during the loop are
    // kept for the next refuseHeld.
    for (const QDBusMessage& call : std::exchange(held_, {})) {
      bus_.send(call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                      QStringLiteral("refused")));
    }
  }

 private:
  QList<QDBusMessage> held_;
  // Not connected until handleMessage stores the bus the calls came on.
  QDBusConnection bus_{QString()};
};

TEST_F(SingleInstance, AnInstanceEndedAsItsKeyringAnswersExitsWithCodeZero) {
  // A bus of this test's own, where the holding keyring has the name.
  QProcess daemon;
  // --print-address makes the daemon write its bus address as its first output line, read below
  // once a full line is available.
  daemon.start(
      QStringLiteral("dbus-daemon"),
      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
  ASSERT_TRUE(daemon.waitForStarted(5000));
  ASSERT_TRUE(waitUntil([&] { return daemon.canReadLine(); }, 5000));
  const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  HoldingKeyring keyring;
  QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("holding"));
  ASSERT_TRUE(bus.isConnected());
  // SubPath registration sends calls on every object path under / to the keyring.
  ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/"), &keyring, QDBusConnection::SubPath));
  // Owning this name on the private bus makes the runner's keyring calls reach the holding
  // keyring.
  ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

  // The answers reach the program while it closes: before, during and after its teardown.
  for (const int answerAfterMs : {0, 5, 15, 40, 80}) {
    QProcess first;
    first.setProcessEnvironment(environment);
    const auto window = startRunner(first, *x11_);
    ASSERT_TRUE(window);
    // The destroy message is sent only once the runner has a keyring call pending.
    ASSERT_TRUE(waitUntil([&] { return keyring.heldCount() > 0; }));
    ASSERT_TRUE(postInstanceMessage(*x11_, *window, kInstanceDestroy));
    spin(answerAfterMs);
    keyring.refuseHeld();
    // It may have ended already, while the answers waited.
    ASSERT_TRUE(waitUntil([&] { return first.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << answerAfterMs;
    EXPECT_EQ(first.exitCode(), 0) << answerAfterMs;
    // Refuses calls made after the first refusal, so the next round starts with none held.
    keyring.refuseHeld();
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("holding"));
  daemon.kill();
  daemon.waitForFinished(2000);
}

TEST_F(SingleInstance, WindowIsScaledByTheScreenDpi) {
  // Xft.dpi is what the toolkit reads for the logical DPI of an X11 screen.
  const Atom resources = x11_->atom("RESOURCE_MANAGER");
  // 144 is 1.5 times the default 96, so the expected geometry is 1.5 × (10, 10, 500, 600) = (15,
  // 15, 750, 900).
  const std::string dpi = "Xft.dpi:\t144\n";
  XChangeProperty(x11_->display(), x11_->root(), resources, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(dpi.data()), static_cast<int>(dpi.size()));
  x11_->sync();
  QProcess first;
  const auto window = startRunner(first, *x11_);
  // Removed right after start so later tests see the default DPI; startRunner has already waited
  // for the window, by which point the process has read the property.
  XDeleteProperty(x11_->display(), x11_->root(), resources);
  x11_->sync();
  ASSERT_TRUE(window);
  const NativeGeometry g = nativeGeometry(*x11_, *window);
  EXPECT_EQ(g.x, 15);
  EXPECT_EQ(g.y, 15);
  EXPECT_EQ(g.width, 750u);
  EXPECT_EQ(g.height, 900u);
  // Its result is not checked here; waitForFinished confirms the destroy message ended the
  // process.
  postInstanceMessage(*x11_, *window, kInstanceDestroy);
  EXPECT_TRUE(first.waitForFinished(10000));
}

}  // namespace
}  // namespace vellicor::runner::x11
