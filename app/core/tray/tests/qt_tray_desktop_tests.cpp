// The real tray icon on X11: without a notification area, and with trayer (XEmbed) running.
#include "core/assets/asset_path.h"
#include "core/logging/logger.h"
#include "core/tray/qt_tray_icon.h"
#include "core/tray/testing/fake_desktop.h"
#include "core/tray/tray_service.h"
#include "i18n/translation_registry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace vellicor::tray {
namespace {

// Spins the event loop in 10 ms slices until done returns true or timeoutMs passes, and tells
// which happened. Given a predicate that is always false, it acts as a sleep that still delivers
// events.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Runs xdotool, waits for it to finish, and fails the test with the arguments when the exit code
// is not zero.
void xdotool(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

// Moves the pointer to a screen position, then clicks there with an X button number (1 is left, 3
// is right).
void clickAt(QPoint point, int button) {
  xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
  xdotool({"click", QString::number(button)});
}

// Wires a TrayService to the real QtTrayIcon, with fake desktop answers and real asset paths. No
// writes are ever pending. The exit callback records its code, and the listener collects every log
// record.
struct TrayDesktopTest : ::testing::Test {
  QtTrayIcon icon;
  FakeRunnerSystemApi system;
  FakePopupWindowControl window;
  i18n::TranslationRegistry registry;
  std::optional<int> exitCode;
  QList<logging::LogRecord> records;
  logging::ScopedRecordListener listener{
      [this](const logging::LogRecord& r) { records.append(r); }};
  TrayService service{
      {icon, system, window,
       [this]() -> const i18n::Translations& { return registry.currentTranslations(); },
       [](const QString& asset) { return assets::assetFilePath(asset); }, [] { return false; },
       [this](int code) { exitCode = code; }}};
};

// Runs first: the display has no notification area yet.
TEST_F(TrayDesktopTest, WithoutANotificationAreaOneWarningAndTheIconWaits) {
  // Guards the premise: with a notification area already present, the expectations below would not
  // hold.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  service.initTray().waitForFinished();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].message, "Failed to init tray");
  // The icon and its two-item menu are still made with no host, ready for when one starts.
  ASSERT_NE(icon.systemTrayIcon(), nullptr);
  EXPECT_EQ(icon.systemTrayIcon()->toolTip(), "Vellicor");
  ASSERT_NE(icon.menu(), nullptr);
  EXPECT_EQ(icon.menu()->actions().size(), 2);
}

TEST_F(TrayDesktopTest, WithTrayerTheIconEmbedsAndItsClicksAndMenuWork) {
  QProcess trayer;
  trayer.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                          "120", "--height", "32", "--SetDockType", "true"});
  ASSERT_TRUE(trayer.waitForStarted());
  // trayer needs time to take over the notification area; waits until the toolkit sees it.
  ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

  system.darkTaskbar = true;
  service.initTray().waitForFinished();
  EXPECT_TRUE(records.isEmpty());
  // The embedded icon window (the toolkit does not know where the tray put it). The icon may
  // be embedded afresh while the tray settles: take a window that stays for half a second.
  const auto findIconWindow = [] {
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--classname", "tray_desktop_tests"});
    search.waitForFinished();
    const QString found = QString::fromLatin1(search.readAllStandardOutput()).trimmed();
    // Several matches count as not found, as does none.
    return found.contains('\n') ? QString() : found;
  };
  QString iconWindow;
  // Two searches half a second apart must give the same single window before it is clicked.
  ASSERT_TRUE(waitUntil([&] {
    const QString first = findIconWindow();
    waitUntil([] { return false; }, 500);
    iconWindow = findIconWindow();
    return !first.isEmpty() && first == iconWindow;
  }));
  const auto clickIcon = [&](int button) {
    // The offset 10,10 is relative to the icon window, not the screen.
    xdotool({"mousemove", "--window", iconWindow, "10", "10"});
    xdotool({"click", QString::number(button)});
  };

  clickIcon(1);
  // A left press toggles the pop-up through the service.
  ASSERT_TRUE(waitUntil([this] { return window.calls == QStringList({"toggle"}); }));

  clickIcon(3);
  // A right press makes the service open the menu, since the menu is not attached to the icon.
  ASSERT_TRUE(waitUntil([this] { return icon.menu()->isVisible(); }));
  EXPECT_EQ(QApplication::activePopupWidget(), icon.menu());
  const QList<QAction*> actions = icon.menu()->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), "Show Vellicor");
  EXPECT_EQ(actions[1]->text(), "Quit");
  // The centre of the Quit action in screen coordinates, from its geometry inside the menu.
  const QPoint quit = icon.menu()->mapToGlobal(icon.menu()->actionGeometry(actions[1]).center());
  clickAt(quit, 1);
  ASSERT_TRUE(waitUntil([this] { return exitCode.has_value(); }));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(icon.systemTrayIcon(), nullptr);  // removed before the end
  // Neither the right click nor Quit touched the window.
  EXPECT_EQ(window.calls, QStringList({"toggle"}));

  trayer.terminate();
  trayer.waitForFinished(3000);
}

}  // namespace
}  // namespace vellicor::tray

// A QApplication rather than a core one, because QMenu and the tray icon need widgets.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
