// A day with the real vellicor on a private desktop: openbox, a tray host, a notification
// daemon, an unlocked keyring, a fake logind and a home of its own. Copies from other programs
// land in the encrypted history newest first, survive a restart and a second start, settings
// survive a restart, and a SIGKILL in the middle of a burst of copies leaves a box that opens.
// Screenshots of each step go to $VELLICOR_SESSION_OUT (default: session-screens in the working
// folder).
#include "core/records/clipboard_entry.h"
#include "core/securestore/tests/keyring_daemon.h"
#include "stored_history.h"
#include "vellicor_program.h"
#include "x11/single_instance.h"
#include "x11/x11_connection.h"
#include "x11_windows.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <optional>

namespace vellicor::app {
namespace {

// Copies `data` to the clipboard as `type` with xclip, which serves it until the next copy.
bool copyWithXclip(const QByteArray& data, const QString& type) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                        QStringLiteral("-t"), type});
  if (!xclip.waitForStarted(5000)) {
    return false;
  }
  xclip.write(data);
  xclip.closeWriteChannel();
  return xclip.waitForFinished(5000) && xclip.exitCode() == 0;
}

QByteArray clipboardText() {
  return toolOutput(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                     QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
}

QString screensDir() {
  const QString dir =
      qEnvironmentVariable("VELLICOR_SESSION_OUT", QStringLiteral("session-screens"));
  QDir().mkpath(dir);
  return dir;
}

void shoot(const QString& name) {
  const QString path = QDir(screensDir()).filePath(name + QStringLiteral(".png"));
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
  EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

// A private bus in place of the system bus, with the fake logind on it.
class FakeSystemBus {
 public:
  FakeSystemBus() {
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
    if (!bus_.waitForReadyRead(10000)) {
      return;
    }
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    logind_.setProcessEnvironment(env);
    logind_.start(QStringLiteral(FAKE_LOGIND_EXE), {});
    ready_ = logind_.waitForReadyRead(10000) && logind_.readLine().trimmed() == "ready";
  }
  ~FakeSystemBus() {
    logind_.kill();
    logind_.waitForFinished(3000);
    bus_.kill();
    bus_.waitForFinished(3000);
  }
  bool ready() const { return ready_; }
  const QString& address() const { return address_; }

 private:
  QProcess bus_;
  QProcess logind_;
  QString address_;
  bool ready_ = false;
};

QList<records::ClipboardEntry> storedHistory(const QString& dataHome) {
  const StoredHistory stored(dataHome);
  EXPECT_FALSE(stored->inMemoryMode()) << "the history box did not open";
  return stored->initialHistory();
}

QByteArray pngBytes() {
  QImage image(48, 32, QImage::Format_RGB32);
  image.fill(QColor(0x20, 0x80, 0xc0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

class DesktopSession : public ::testing::Test {
 protected:
  void SetUp() override {
    x11_ = runner::x11::X11Connection::open();
    ASSERT_NE(x11_, nullptr);
    ASSERT_TRUE(system_.ready()) << "the fake logind did not start";
    program_.setEnv(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system_.address());
  }

  using Box = WindowBox;
  bool popupViewable() { return popupBox(*x11_).viewable; }

  // Right-click on the tray icon, then the menu's last entry, "Quit".
  void quitFromTray() {
    const std::optional<Box> icon = waitForTrayIcon(*x11_);
    ASSERT_TRUE(icon) << "no tray icon";
    run("xdotool", {"mousemove", QString::number(icon->x + icon->width / 2),
                    QString::number(icon->y + icon->height / 2)});
    run("xdotool", {"click", "3"});
    const std::optional<Box> menu = waitForTrayMenu(*x11_, *icon);
    ASSERT_TRUE(menu) << "no tray menu";
    run("xdotool", {"mousemove", QString::number(menu->x + menu->width / 2),
                    QString::number(menu->y + menu->height * 3 / 4)});
    run("xdotool", {"click", "1"});
  }

  // Copies one item and waits until the program has read it.
  void copy(const QByteArray& data, const QString& type) {
    ++copies_;
    ASSERT_TRUE(copyWithXclip(data, type));
    ASSERT_TRUE(program_.waitForOutputs(QStringLiteral("Clipboard state:"), copies_))
        << program_.output().toStdString();
  }

  securestore::testing::KeyringDaemon keyring_;
  std::unique_ptr<runner::x11::X11Connection> x11_;
  Helper tray_{QStringLiteral("trayer"),
               {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                QStringLiteral("left"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--height"),
                QStringLiteral("32"), QStringLiteral("--SetDockType"), QStringLiteral("true"),
                QStringLiteral("--SetPartialStrut"), QStringLiteral("true")}};
  Helper notifications_{QStringLiteral("dunst"),
                        {QStringLiteral("-config"), QStringLiteral("/dev/null")}};
  Helper notifyCalls_{
      QStringLiteral("dbus-monitor"),
      {QStringLiteral("--session"), QStringLiteral("type='method_call',member='Notify'")}};
  FakeSystemBus system_;
  Program program_{QStringLiteral(", \"show_notifications\": {\"bool\": true}"), true};
  int copies_ = 0;  // copies the program has read, over every start
};

TEST_F(DesktopSession, ADayWithTheHistory) {
  const QByteArray secret = "session-secret-text-8812";
  const QByteArray pasted = "paste-me-first";

  // 1. Start: the pop-up slides in and draws its first frame.
  QElapsedTimer launch;
  launch.start();
  program_.start();
  ASSERT_TRUE(program_.waitForOutputs(QStringLiteral("First frame"), 1))
      << program_.output().toStdString();
  std::printf("launch -> first frame: %lld ms\n", static_cast<long long>(launch.elapsed()));
  EXPECT_TRUE(waitUntil([&] { return popupViewable(); }, 5000));
  spin(600);
  shoot(QStringLiteral("01-started"));

  // 2. An image, a file list, HTML and two texts copied in other programs; each new entry
  // is announced by a notification.
  copy(pngBytes(), QStringLiteral("image/png"));
  copy("file:///etc/hostname\r\nfile:///tmp\r\n", QStringLiteral("text/uri-list"));
  copy("<p>An <b>HTML</b> snippet</p>", QStringLiteral("text/html"));
  copy(pasted, QStringLiteral("UTF8_STRING"));
  copy(secret, QStringLiteral("UTF8_STRING"));
  spin(800);
  shoot(QStringLiteral("02-copied"));
  // 5. The notifications reached the desktop's notification daemon.
  EXPECT_TRUE(notifyCalls_.waitForLine(QStringLiteral("string \"paste-me-first\""), 5000));

  // 3. Escape hides; the show hotkey slides the pop-up in; typing filters; Escape closes the
  // search, Escape hides.
  run("xdotool", {"key", "Escape"});
  EXPECT_TRUE(waitUntil([&] { return !popupViewable(); }, 5000));
  run("xdotool", {"key", "ctrl+shift+c"});
  ASSERT_TRUE(waitUntil([&] { return popupViewable(); }, 5000)) << program_.output().toStdString();
  spin(800);
  run("xdotool", {"type", "--delay", "40", "paste-me"});
  spin(900);
  shoot(QStringLiteral("03-search"));

  // 4. A click on the one card left puts its entry back on the clipboard (the notifications
  // shown over the pop-up closed first).
  run("dunstctl", {"close-all"});
  spin(300);
  const Box popup = popupBox(*x11_);
  run("xdotool",
      {"mousemove", QString::number(popup.x + popup.width / 2), QString::number(popup.y + 110)});
  run("xdotool", {"click", "1"});
  EXPECT_TRUE(waitUntil([&] { return clipboardText() == pasted; }, 5000));
  spin(500);
  shoot(QStringLiteral("04-copied-back"));
  if (popupViewable()) {
    run("xdotool", {"key", "Escape"});
    spin(300);
    run("xdotool", {"key", "Escape"});
  }
  EXPECT_TRUE(waitUntil([&] { return !popupViewable(); }, 5000));

  // 4. The paste hotkey pastes the previous entry into the focused window.
  {
    Helper target(QStringLiteral(PASTE_TARGET_EXE), {});
    ASSERT_TRUE(target.waitForLine(QStringLiteral("ready ")));
    const QString windowId = target.lines().last().section(QLatin1Char(' '), 1);
    run("xdotool", {"windowactivate", "--sync", windowId});
    // Held as a hand holds it: with `key` the chord is released while the paste is planned, and
    // the target gets a bare "v".
    run("xdotool", {"keydown", "ctrl+shift+v"});
    const auto text = target.waitForLine(QStringLiteral("text "));
    run("xdotool", {"keyup", "ctrl+shift+v"});
    ASSERT_TRUE(text) << program_.output().toStdString();
    EXPECT_TRUE(text->contains(QString::fromLatin1(secret))) << text->toStdString();
  }

  // 6. A second start shows the running one's window and ends with 0.
  EXPECT_EQ(program_.startAgain(), 0);
  EXPECT_TRUE(waitUntil([&] { return popupViewable(); }, 5000));

  // 5. The tray menu's quit ends the program with every write on disk.
  quitFromTray();
  EXPECT_EQ(program_.waitForExit(), 0) << program_.output().toStdString();
  EXPECT_FALSE(program_.output().contains(QString::fromLatin1(secret))) << "the log shows a copy";
  {
    QFile box(QDir(program_.supportDir()).filePath(QStringLiteral("quillet/history_enc.quillet")));
    ASSERT_TRUE(box.open(QIODevice::ReadOnly));
    EXPECT_FALSE(box.readAll().contains(secret)) << "the box holds a copy in the clear";
  }
  const QList<records::ClipboardEntry> stored = storedHistory(program_.dataHome());
  ASSERT_EQ(stored.size(), 5);
  // The paste put the pasted entry back on top, over the one the click copied back.
  EXPECT_EQ(stored[0].text.value_or(QString()).toStdString(), secret.toStdString());
  EXPECT_EQ(stored[1].text.value_or(QString()).toStdString(), pasted.toStdString());
  // The HTML-only copy holds the text its HTML shows.
  EXPECT_EQ(stored[2].text, QStringLiteral("An HTML snippet"));
  EXPECT_EQ(stored[3].filePaths(),
            QStringList({QStringLiteral("/etc/hostname"), QStringLiteral("/tmp")}));
  EXPECT_TRUE(stored[4].imageFile.has_value());

  // 7. Dark theme and Arabic, then a restart: the same history in the same order, both kept.
  program_.writePreferences(
      QStringLiteral("\"history_encryption\": {\"bool\": true}, \"theme_mode\": {\"text\": "
                     "\"dark\"}, \"locale\": {\"text\": \"ar\"}"));
  program_.start();
  ASSERT_TRUE(program_.waitForOutputs(QStringLiteral("First frame"), 2))
      << program_.output().toStdString();
  spin(1200);
  shoot(QStringLiteral("07-dark-arabic-after-restart"));
  EXPECT_EQ(program_.terminate(), 0);
  EXPECT_EQ(records::entryIdsOf(storedHistory(program_.dataHome())), records::entryIdsOf(stored));

  // 8. SIGKILL in the middle of a burst of 200 copies: the box still opens and holds every
  // burst copy it took, in order, none twice.
  program_.start();
  ASSERT_TRUE(program_.waitForOutputs(QStringLiteral("Start-up complete"), 3));
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(
        copyWithXclip(QStringLiteral("burst-%1").arg(i).toUtf8(), QStringLiteral("UTF8_STRING")));
    if (i == 120) {
      ::kill(static_cast<pid_t>(program_.pid()), SIGKILL);
    }
  }
  program_.kill();
  const QList<records::ClipboardEntry> afterKill = storedHistory(program_.dataHome());
  std::printf("burst copies stored before SIGKILL: %lld\n",
              static_cast<long long>(afterKill.size() - stored.size()));
  ASSERT_GE(afterKill.size(), stored.size());
  int previous = 1000;
  for (const records::ClipboardEntry& entry : afterKill) {
    const QString text = entry.text.value_or(QString());
    if (!text.startsWith(QStringLiteral("burst-"))) {
      continue;
    }
    const int n = text.mid(6).toInt();
    EXPECT_LT(n, previous) << "burst copies out of order or twice";
    previous = n;
  }
  EXPECT_EQ(records::entryIdsOf(afterKill).mid(afterKill.size() - stored.size()),
            records::entryIdsOf(stored));
}

}  // namespace
}  // namespace vellicor::app
