// The real vellicor with the desktop's services (openbox, on a private session bus): the tray
// icon with trayer and without a notification area, the global hotkeys pasting into another
// program's window and a combination another client holds, the notifications through dunst
// and a click on one, and the accent colour from the settings portal.
#include "ui/theme/accent.h"
#include "vellicor_program.h"
#include "x11/single_instance.h"
#include "x11/x11_connection.h"
#include "x11_windows.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QJsonArray>

#include <X11/Xlib.h>

namespace vellicor::app {
namespace {

using runner::x11::X11Connection;
using runner::x11::XWindow;

bool serviceOnTheBus(const QString& name) {
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

QString hex(theme::Argb argb) {
  return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0'));
}

// Runs a command and gives its standard output.
QString output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(10000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

class DesktopProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    x11_ = X11Connection::open();
    ASSERT_NE(x11_, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !runner::x11::findRunnerWindow(*x11_); }, 10000));
  }

  using Box = WindowBox;
  Box boxOf(XWindow window) { return windowBox(*x11_, window); }
  bool popupViewable() {
    const auto window = runner::x11::findRunnerWindow(*x11_);
    return window && boxOf(*window).viewable;
  }
  // The program's visible windows that fit in `limit` pixels (the tray icon, the menu).
  QList<Box> smallWindows(int limit) { return smallProgramWindows(*x11_, limit); }
  // Copies a text with xclip and waits until the program has taken a new snapshot.
  void copyAndWait(Program& program, const QString& text) {
    program.waitForOutput("\n", 0);
    const qsizetype count = program.output().count("[ClipboardInfo] Clipboard state:") + 1;
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard"});
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    ASSERT_TRUE(xclip.waitForFinished(5000));
    ASSERT_TRUE(waitUntil([&] {
      program.waitForOutput("\n", 0);
      return program.output().count("[ClipboardInfo] Clipboard state:") >= count;
    })) << program.output().toStdString();
  }

  std::unique_ptr<X11Connection> x11_;
};

TEST_F(DesktopProgram, WithoutANotificationAreaOneWarningAndThePopupStillShows) {
  Program program;
  program.start();
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  EXPECT_TRUE(waitUntil([&] { return popupViewable(); }));
  program.waitForOutput("\n", 500);
  const QString log = program.output();
  EXPECT_EQ(log.count("[TrayHelper] Failed to init tray"), 1) << log.toStdString();
  EXPECT_EQ(log.count("[WARNING]"), 1) << log.toStdString();
  EXPECT_FALSE(log.contains("Initializing tray failed"));
  // No settings portal on this bus: the scheme seeded with the fallback blue.
  EXPECT_TRUE(log.contains("Accent colour: " + hex(theme::schemePrimaryOf(0xFF007AFF))))
      << log.toStdString();
  EXPECT_EQ(program.terminate(), 0);
}

TEST_F(DesktopProgram, TrayIconTogglesTheMenuStaysOverThePopupAndQuitKeepsTheLastCopy) {
  Helper trayer("trayer",
                {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                 "--height", "32", "--SetDockType", "true", "--SetPartialStrut", "true"});
  spin(1000);
  Program program;
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  const std::optional<Box> settled = waitForTrayIcon(*x11_);
  ASSERT_TRUE(settled) << program.output().toStdString();
  const Box icon = *settled;
  const auto clickIcon = [&](int button) {
    run("xdotool", {"mousemove", QString::number(icon.x + icon.width / 2),
                    QString::number(icon.y + icon.height / 2)});
    run("xdotool", {"click", QString::number(button)});
  };

  // A click during the 400 ms slide is dropped: each waits for the slide's end.
  clickIcon(1);
  EXPECT_TRUE(waitUntil([&] { return popupViewable(); }));
  spin(800);
  clickIcon(1);
  EXPECT_TRUE(waitUntil([&] { return !popupViewable(); }));
  spin(800);
  // Shown by the hotkey, the pop-up has the focus when the menu opens.
  run("xdotool", {"key", "ctrl+shift+c"});
  EXPECT_TRUE(waitUntil([&] { return popupViewable(); }));
  spin(800);
  copyAndWait(program, "copied right before the quit");

  clickIcon(3);
  const std::optional<Box> opened = waitForTrayMenu(*x11_, icon);
  ASSERT_TRUE(opened);
  const Box menu = *opened;
  // Opened over the visible pop-up, the menu stays until an item is chosen.
  spin(500);
  EXPECT_EQ(smallWindows(300).size(), 2);
  EXPECT_TRUE(popupViewable());
  // Two items, "Show Vellicor" over "Quit".
  run("xdotool", {"mousemove", QString::number(menu.x + menu.width / 2),
                  QString::number(menu.y + menu.height * 3 / 4)});
  run("xdotool", {"click", "1"});
  EXPECT_EQ(program.waitForExit(), 0) << program.output().toStdString();
  EXPECT_FALSE(program.output().contains("Failed to init tray")) << program.output().toStdString();
  EXPECT_TRUE(program.historyBox().contains("copied right before the quit"));
}

TEST_F(DesktopProgram, PastePreviousPastesIntoTheFocusedWindowAndShowTogglesThePopup) {
  Program program;
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  ASSERT_TRUE(program.waitForOutput("Registered hotkey: ")) << program.output().toStdString();
  copyAndWait(program, "the older entry");
  copyAndWait(program, "the newer entry");

  Helper target(PASTE_TARGET_EXE, {}, "ready ");
  const QString windowId = target.lines().last().section(' ', 1);
  run("xdotool", {"windowactivate", "--sync", windowId});
  // Held as a hand holds it: a paste planned while Ctrl is down must find it still down.
  run("xdotool", {"keydown", "ctrl+shift+v"});
  const auto pasted = target.waitForLine("text ");
  run("xdotool", {"keyup", "ctrl+shift+v"});
  ASSERT_TRUE(pasted) << program.output().toStdString();
  const QJsonArray text = QJsonDocument::fromJson(pasted->mid(5).toUtf8()).array();
  EXPECT_EQ(text.at(0).toString(), "the older entry");
  EXPECT_FALSE(popupViewable());

  run("xdotool", {"key", "ctrl+shift+c"});
  EXPECT_TRUE(waitUntil([&] { return popupViewable(); }));
  EXPECT_EQ(program.terminate(), 0);
}

TEST_F(DesktopProgram, AHundredQuickPressesOfThePasteHotkeySendAHundredPastesAndNoV) {
  Program program;
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  ASSERT_TRUE(program.waitForOutput("Registered hotkey: ")) << program.output().toStdString();
  copyAndWait(program, "1");
  copyAndWait(program, "2");

  Helper target(PASTE_TARGET_EXE, {}, "ready ");
  const QString windowId = target.lines().last().section(' ', 1);
  run("xdotool", {"windowactivate", "--sync", windowId});
  // As fast as fingers never are: each paste is planned while the keys of a press go up and
  // the next one's come down. A release between reading the held keys and sending the plan
  // left the V without its Control: the window got a "v".
  QStringList presses{"key", "--delay", "1"};
  for (int i = 0; i < 100; ++i) {
    presses << "ctrl+shift+v";
  }
  run("xdotool", presses);
  const auto keys = [&] {
    QStringList out;
    for (const QString& line : target.lines()) {
      if (line.startsWith("key ")) {
        out.append(line.mid(4));
      }
    }
    return out;
  };
  EXPECT_TRUE(waitUntil([&] {
    target.waitForLine("\n", 0);
    return keys().size() >= 100;
  })) << keys().join(' ').toStdString();
  spin(500);
  target.waitForLine("\n", 0);
  EXPECT_EQ(keys().join(' ').toStdString(), QStringList(100, "ctrl+v").join(' ').toStdString());
  // What each paste gave depends on which copy the clipboard held when the window asked; no
  // letter was typed among it.
  QString text;
  for (const QString& line : target.lines()) {
    if (line.startsWith("text ")) {
      text = QJsonDocument::fromJson(line.mid(5).toUtf8()).array().at(0).toString();
    }
  }
  EXPECT_FALSE(text.isEmpty());
  EXPECT_EQ(text.count('1') + text.count('2'), text.size()) << text.toStdString();
  EXPECT_EQ(program.terminate(), 0);
}

TEST_F(DesktopProgram, APasteHotkeyOfCtrlVIsRefusedAndCtrlVStillPastesEverywhere) {
  // One press of such a hotkey used to paste, press it again by the paste, and so on forever.
  Program program(
      R"(, "paste_previous_hotkey": {"text": "{\"usageCode\":458777,\"modifiers\":[\"control\"]}"})");
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  ASSERT_TRUE(program.waitForOutput("the paste sends this keystroke itself"))
      << program.output().toStdString();
  EXPECT_TRUE(
      program.output().contains("Failed to register hotkey: HotKey(key: V (0x00070019), "
                                "modifiers: [control]"))
      << program.output().toStdString();
  copyAndWait(program, "copied before the paste");
  const qsizetype states = program.output().count("[ClipboardInfo] Clipboard state:");

  Helper target(PASTE_TARGET_EXE, {}, "ready ");
  const QString windowId = target.lines().last().section(' ', 1);
  run("xdotool", {"windowactivate", "--sync", windowId});
  run("xdotool", {"key", "ctrl+v"});
  const auto pasted = target.waitForLine("text ");
  ASSERT_TRUE(pasted) << program.output().toStdString();
  EXPECT_EQ(QJsonDocument::fromJson(pasted->mid(5).toUtf8()).array().at(0).toString(),
            "copied before the paste");
  spin(500);
  program.waitForOutput("\n", 0);
  EXPECT_EQ(program.output().count("[ClipboardInfo] Clipboard state:"), states)
      << program.output().toStdString();
  EXPECT_FALSE(target.waitForLine("text ", 0));
  EXPECT_EQ(program.terminate(), 0);
}

TEST_F(DesktopProgram, ThePastesOwnKeystrokeRunsNoHotkeyOfTheProgram) {
  // Shown by Ctrl+V, the pop-up must not come up when the paste presses Ctrl+V.
  Program program(
      R"(, "show_hotkey_main": {"text": "{\"usageCode\":458777,\"modifiers\":[\"control\"]}"})");
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  ASSERT_TRUE(program.waitForOutputs("Registered hotkey: ", 3)) << program.output().toStdString();
  copyAndWait(program, "the older entry");
  copyAndWait(program, "the newer entry");
  const qsizetype states = program.output().count("[ClipboardInfo] Clipboard state:");
  run("xdotool", {"key", "ctrl+shift+v"});
  // The copy back is captured: the paste was sent.
  ASSERT_TRUE(waitUntil([&] {
    program.waitForOutput("\n", 0);
    return program.output().count("[ClipboardInfo] Clipboard state:") > states;
  })) << program.output().toStdString();
  spin(800);
  EXPECT_FALSE(popupViewable());
  // The user's own Ctrl+V still shows it.
  run("xdotool", {"key", "ctrl+v"});
  EXPECT_TRUE(waitUntil([&] { return popupViewable(); }));
  EXPECT_EQ(program.terminate(), 0);
}

TEST_F(DesktopProgram, ACombinationAnotherClientHoldsIsReportedAndTheOthersStillWork) {
  Display* display = x11_->display();
  const int v = XKeysymToKeycode(display, XStringToKeysym("v"));
  for (unsigned extra :
       {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)}) {
    XGrabKey(display, v, ControlMask | ShiftMask | extra, x11_->root(), True, GrabModeAsync,
             GrabModeAsync);
  }
  XSync(display, False);

  Program program;
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  ASSERT_TRUE(program.waitForOutput("Failed to register hotkey: "))
      << program.output().toStdString();
  EXPECT_TRUE(program.waitForOutput("BadAccess")) << program.output().toStdString();
  run("xdotool", {"key", "ctrl+shift+c"});
  EXPECT_TRUE(waitUntil([&] { return popupViewable(); })) << program.output().toStdString();
  EXPECT_EQ(program.terminate(), 0);
  XUngrabKey(display, v, AnyModifier, x11_->root());
  XSync(display, False);
}

TEST_F(DesktopProgram, NotificationsReachDunstAndAClickOnOursCopiesItsEntryBack) {
  Helper dunst("dunst", {"-config", "/dev/null"});
  ASSERT_TRUE(waitUntil([] {
    return QDBusConnection::sessionBus()
        .interface()
        ->isServiceRegistered("org.freedesktop.Notifications")
        .value();
  }));
  Helper monitor("dbus-monitor", {"--session", "type='method_call',member='Notify'"});
  spin(300);

  Program program(R"(, "notification_sound": {"bool": true})");
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  spin(1500);  // the notifications start after the first frame
  copyAndWait(program, "two   words");
  ASSERT_TRUE(monitor.waitForLine("string \"two words\""));
  ASSERT_TRUE(monitor.waitForLine("int32 "));  // the call's last argument, the timeout
  const QString call = monitor.lines().join('\n');
  // Name, no id to replace, the icon, no title, the body, the click, the sound.
  EXPECT_TRUE(call.contains("string \"Vellicor\"\nuint32 0\nstring \"/")) << call.toStdString();
  EXPECT_TRUE(
      call.contains("app_icon-256.png\"\nstring \"\"\nstring \"two words\"\narray [\n"
                    "string \"default\"\n"));
  EXPECT_TRUE(call.contains("string \"suppress-sound\"\nvariant             boolean false"));
  EXPECT_TRUE(call.contains("string \"sound-name\""));

  // Another application's notification with a default action: a click on it is not ours.
  run("dunstctl", {"close-all"});
  QDBusInterface server("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                        "org.freedesktop.Notifications");
  const QDBusReply<uint> other = server.call("Notify", "other", 0u, "", "other", "not ours",
                                             QStringList{"default", "Open"}, QVariantMap(), 0);
  ASSERT_TRUE(other.isValid());
  spin(300);
  run("dunstctl", {"action", "0"});
  spin(1000);
  EXPECT_EQ(output("xclip", {"-o", "-selection", "clipboard"}), "two   words");
  EXPECT_FALSE(popupViewable());

  // Ours: the older of two shown toasts is clicked while the newer is on the clipboard.
  run("dunstctl", {"close-all"});
  copyAndWait(program, "clicked later");
  copyAndWait(program, "on the clipboard");
  ASSERT_TRUE(waitUntil([] {
    return output("dunstctl", {"count", "displayed"}).trimmed() == "2";
  }));
  run("dunstctl", {"action", "0"});
  EXPECT_TRUE(waitUntil([] {
    return output("xclip", {"-o", "-selection", "clipboard"}) == "clicked later";
  }));
  EXPECT_TRUE(waitUntil([&] { return popupViewable(); }));
  EXPECT_EQ(program.terminate(), 0);
}

TEST_F(DesktopProgram, ThePortalsAccentSeedsTheSchemeAndTheDarkThemeReachesTheWindow) {
  Helper portal(FAKE_ACCENT_PORTAL, {"0.91", "0.33", "0.13"}, "ready");
  Program program(R"(, "theme_mode": {"text": "dark"})");
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  EXPECT_TRUE(
      program.output().contains("Accent colour: " + hex(theme::schemePrimaryOf(0xFFE85421))))
      << program.output().toStdString();
  // The window effect after the first frame tells the window manager the dark theme.
  const auto window = runner::x11::findRunnerWindow(*x11_);
  ASSERT_TRUE(window);
  EXPECT_TRUE(waitUntil([&] {
    return output("xprop", {"-id", QString::number(*window), "_GTK_THEME_VARIANT"})
        .contains("\"dark\"");
  })) << program.output().toStdString();
  EXPECT_EQ(program.terminate(), 0);
}

TEST_F(DesktopProgram, TheWindowEffectFollowsTheDesktopTurningDarkHalfASecondLater) {
  Helper portal(FAKE_SETTINGS_PORTAL, {"2"});  // the desktop prefers light
  ASSERT_TRUE(waitUntil([] { return serviceOnTheBus("org.freedesktop.portal.Desktop"); }));
  Program program;  // theme mode "system"
  program.start({"/startup"});
  ASSERT_TRUE(program.waitForOutput("Start-up complete"));
  const auto window = runner::x11::findRunnerWindow(*x11_);
  ASSERT_TRUE(window);
  const auto variant = [&] {
    return output("xprop", {"-id", QString::number(*window), "_GTK_THEME_VARIANT"});
  };
  ASSERT_TRUE(waitUntil([&] { return variant().contains("\"light\""); }));
  portal.write("scheme 1\n");
  QElapsedTimer sinceTheChange;
  sinceTheChange.start();
  EXPECT_TRUE(waitUntil([&] { return variant().contains("\"dark\""); }));
  EXPECT_GE(sinceTheChange.elapsed(), 450);
  EXPECT_EQ(program.terminate(), 0);
}

}  // namespace
}  // namespace vellicor::app

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
