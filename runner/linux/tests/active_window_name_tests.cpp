/*
 * Tests ActiveWindowName against a live X display. Each test maps a plain window, activates it
 * through the window manager with xdotool, and checks frontAppName. A window carrying this
 * process's pid is expected to be named by the executable's file name, or by a matching desktop
 * entry in a temporary directory. Without a pid, or when its client machine is another host, the
 * name comes from WM_CLASS's class.
 */
#include "tests/desktop_test_support.h"
#include "x11/active_window_name.h"
#include "x11/x11_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vellicor::runner::x11 {
namespace {

using testing::runProgram;
using testing::waitUntil;

class ActiveWindow : public ::testing::Test {
 protected:
  // Every test needs a display and a usable temporary directory; the ASSERTs stop the test here
  // otherwise.
  void SetUp() override {
    x11_ = X11Connection::open();
    ASSERT_NE(x11_, nullptr);
    ASSERT_TRUE(entries_.isValid());
  }

  // A missing property reads as window 0, the same as an explicit 0.
  unsigned long activeWindow() const {
    return x11_->property32First(x11_->root(), x11_->atom("_NET_ACTIVE_WINDOW"), XA_WINDOW)
        .value_or(0);
  }
  // Activates through the window manager, as a user would.
  // Asks again now and then: on a loaded machine the window manager may not have managed
  // a freshly mapped window yet when the first request arrives.
  bool activate(unsigned long window) const {
    // There are up to six requests, each waited on for 2500 ms, so about 15 s pass before giving
    // up.
    for (int attempt = 0; attempt < 6; ++attempt) {
      runProgram(QStringLiteral("xdotool"),
                 {QStringLiteral("windowactivate"), QString::number(window)});
      if (waitUntil([&] { return activeWindow() == window; }, 2500)) {
        return true;
      }
    }
    return false;
  }
  ActiveWindowName lookup() const {
    // Each call builds a fresh lookup whose only directory is the temporary one, so an entry
    // written during a test is seen by the next call.
    return ActiveWindowName(*x11_, {std::filesystem::path(entries_.path().toStdString())}, "");
  }

  std::unique_ptr<X11Connection> x11_;
  QTemporaryDir entries_;
};

TEST_F(ActiveWindow, NoActiveWindowGivesTheEmptyText) {
  // The root of a fresh desktop names no active window, or window 0 after one went away.
  if (activeWindow() != 0) {
    XDeleteProperty(x11_->display(), x11_->root(), x11_->atom("_NET_ACTIVE_WINDOW"));
    x11_->sync();
  }
  EXPECT_EQ(lookup().frontAppName(), "");
  const unsigned long none = 0;
  XChangeProperty(x11_->display(), x11_->root(), x11_->atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&none), 1);
  x11_->sync();
  EXPECT_EQ(lookup().frontAppName(), "");
}

TEST_F(ActiveWindow, WindowWithPidIsNamedByItsExecutableOrItsDesktopEntry) {
  // A plain X window that names this process, as toolkits do through _NET_WM_PID.
  Display* display = x11_->display();
  const Window window = XCreateSimpleWindow(display, x11_->root(), 50, 50, 200, 100, 0, 0, 0);
  const unsigned long pid = static_cast<unsigned long>(QCoreApplication::applicationPid());
  // Naming this test process gives the lookup a pid whose executable is known.
  XChangeProperty(display, window, x11_->atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(display, window);
  x11_->sync();
  ASSERT_TRUE(activate(window));
  const std::string executable = QCoreApplication::applicationFilePath().toStdString();
  const std::string fileName = std::filesystem::path(executable).filename().string();
  EXPECT_EQ(lookup().frontAppName(), fileName);

  QFile entry(QDir(entries_.path()).filePath(QStringLiteral("probe.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  // Exec quotes the path and adds an argument, and the name is still expected to switch to the
  // entry's Name.
  entry.write(
      ("[Desktop Entry]\nType=Application\nName=Runner Probe\nExec=\"" + executable + "\" --flag\n")
          .c_str());
  entry.close();
  EXPECT_EQ(lookup().frontAppName(), "Runner Probe");
  // Destroyed so the next test does not start with this window still mapped.
  XDestroyWindow(display, window);
  x11_->sync();
}

TEST_F(ActiveWindow, WindowWithoutPidIsNamedByItsClass) {
  Display* display = x11_->display();
  const Window window = XCreateSimpleWindow(display, x11_->root(), 50, 50, 200, 100, 0, 0, 0);
  std::string instance = "probe";
  std::string cls = "ProbeClass";
  XClassHint hint{instance.data(), cls.data()};
  XSetClassHint(display, window, &hint);
  XMapWindow(display, window);
  x11_->sync();
  // With no pid on the window, the class is the only source left.
  EXPECT_FALSE(x11_->property32First(window, x11_->atom("_NET_WM_PID"), XA_CARDINAL));
  EXPECT_TRUE(activate(window));
  EXPECT_EQ(lookup().frontAppName(), "ProbeClass");
  XDestroyWindow(display, window);
  x11_->sync();
}

// A window of this process (by _NET_WM_PID) whose text properties each test case sets.
TEST_F(ActiveWindow, ClassAndClientMachineAreDecodedByTheirType) {
  Display* display = x11_->display();
  const Window window = XCreateSimpleWindow(display, x11_->root(), 50, 50, 200, 100, 0, 0, 0);
  const unsigned long pid = static_cast<unsigned long>(QCoreApplication::applicationPid());
  XChangeProperty(display, window, x11_->atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(display, window);
  x11_->sync();
  ASSERT_TRUE(activate(window));
  const std::string self =
      std::filesystem::path(QCoreApplication::applicationFilePath().toStdString())
          .filename()
          .string();
  const std::string host = ActiveWindowName::hostName();
  ASSERT_FALSE(host.empty());
  // An uppercased copy checks that the host comparison ignores case.
  std::string upperHost = host;
  for (char& c : upperHost) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const Atom string = XA_STRING;
  const Atom utf8 = x11_->atom("UTF8_STRING");

  struct Case {
    const char* name;
    std::optional<std::string> machine;  // WM_CLIENT_MACHINE as STRING, none: absent
    Atom classType;
    std::string classBytes;  // WM_CLASS: instance NUL class NUL
    std::string expected;
  };
  using namespace std::string_literals;
  // Expected names are UTF-8: the Latin-1 byte 0xE9 must come back as C3 A9. A host that only
  // starts like this one counts as another host. A class lacking its final NUL is still read to
  // its end.
  const Case cases[] = {
      {"this host", host, string, "probe\0Probe\0"s, self},
      {"this host in capitals", upperHost, string, "probe\0Probe\0"s, self},
      {"no client machine", std::nullopt, string, "probe\0Probe\0"s, self},
      // A pid of another host names no process here: the class is the name.
      {"another host", "elsewhere.invalid"s, string, "probe\0Remote Probe\0"s, "Remote Probe"},
      {"a host name that only starts alike", host + "x", string, "probe\0Probe\0"s, "Probe"},
      // STRING is Latin-1: "Caf" e-acute.
      {"Latin-1 class", "elsewhere.invalid"s, string, "caf\xe9\0Caf\xe9\0"s, "Caf\xc3\xa9"},
      {"UTF-8 class", "elsewhere.invalid"s, utf8, "caf\xc3\xa9\0Caf\xc3\xa9\0"s, "Caf\xc3\xa9"},
      {"class without its final NUL", "elsewhere.invalid"s, string, "probe\0Tail"s, "Tail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The absent case deletes the property, since an earlier case set it on the same window.
    if (c.machine) {
      XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(c.machine->data()),
                      static_cast<int>(c.machine->size()));
    } else {
      XDeleteProperty(display, window, XA_WM_CLIENT_MACHINE);
    }
    XChangeProperty(display, window, XA_WM_CLASS, c.classType, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(c.classBytes.data()),
                    static_cast<int>(c.classBytes.size()));
    x11_->sync();
    EXPECT_EQ(lookup().frontAppName(), c.expected);
  }
  XDestroyWindow(display, window);
  x11_->sync();
}

// This process's pid must give exactly the path Qt reports for the executable; the two other pids
// must give none.
TEST(ProcessExecutable, ReadsProcAndRejectsPidZero) {
  const auto self = ActiveWindowName::processExecutable(QCoreApplication::applicationPid());
  ASSERT_TRUE(self);
  EXPECT_EQ(self->string(), QCoreApplication::applicationFilePath().toStdString());
  EXPECT_FALSE(ActiveWindowName::processExecutable(0));
  EXPECT_FALSE(ActiveWindowName::processExecutable(0x7ffffffe));
}

}  // namespace
}  // namespace vellicor::runner::x11
