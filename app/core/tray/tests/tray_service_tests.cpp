/*
 * Tests TrayService with the fake icon, fake desktop answers and a real translation registry. It
 * covers the icon image chosen from the taskbar shade, the menu and tooltip, the single warning on
 * failure, click and menu handling, and a quit that waits for pending writes. The quit tests spin
 * the event loop of a shared QCoreApplication.
 */
#include "core/logging/logger.h"
#include "core/tray/testing/fake_desktop.h"
#include "core/tray/testing/fake_tray_icon.h"
#include "core/tray/tray_service.h"
#include "i18n/translation_registry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace vellicor::tray {
namespace {

// Made once for the whole process, since only one QCoreApplication may exist. The static argc and
// argv outlive it.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "tray_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Keys are the bare lower-case names; the toString form and other casing map to nothing.
TEST(TrayEntry, NamesAndKeys) {
  EXPECT_EQ(toString(TrayEntry::open), "TrayEntry.open");
  EXPECT_EQ(toString(TrayEntry::close), "TrayEntry.close");
  EXPECT_EQ(trayEntryForKey("close"), TrayEntry::close);
  EXPECT_EQ(trayEntryForKey("open"), TrayEntry::open);
  EXPECT_EQ(trayEntryForKey("Open"), std::nullopt);
  EXPECT_EQ(trayEntryForKey("TrayEntry.open"), std::nullopt);
}

struct TrayServiceTest : ::testing::Test {
  TrayServiceTest() { app(); }

  FakeTrayIcon icon;
  FakeRunnerSystemApi system;
  FakePopupWindowControl window;
  i18n::TranslationRegistry registry;
  bool pending = false;
  std::optional<int> exitCode;
  QList<logging::LogRecord> records;
  logging::ScopedRecordListener listener{
      [this](const logging::LogRecord& r) { records.append(r); }};
  // Assets resolve under a fixed bundle prefix and pending writes follow the pending flag. The
  // exit callback records the code instead of exiting.
  TrayService service{
      {icon, system, window,
       [this]() -> const i18n::Translations& { return registry.currentTranslations(); },
       [](const QString& asset) { return "/app/data/bundle/" + asset; }, [this] { return pending; },
       [this](int code) { exitCode = code; }}};

  // With these fakes, initTray must finish before it returns.
  void init() {
    const QFuture<void> done = service.initTray();
    ASSERT_TRUE(done.isFinished());
  }
};

TEST_F(TrayServiceTest, IconFollowsTheTaskbarAndTheMenuHasTwoFreshItems) {
  init();
  // A light taskbar (darkTaskbar false) gets the black icon.
  EXPECT_EQ(icon.iconPath, "/app/data/bundle/assets/img/tray_icon_black.ico");
  EXPECT_EQ(icon.menu, QList<TrayMenuItem>({{1, "open", "Show Vellicor"}, {2, "close", "Quit"}}));
  EXPECT_EQ(icon.toolTip, "Vellicor");
  // Each init first removes any old icon, then sets image, menu and tooltip in that order.
  EXPECT_EQ(icon.calls, QStringList({"destroy", "setIcon", "setContextMenu", "setToolTip"}));

  system.darkTaskbar = true;
  init();
  EXPECT_EQ(icon.iconPath, "/app/data/bundle/assets/img/tray_icon_white.ico");
  // Ids keep counting across inits, so the second menu starts at 3.
  EXPECT_EQ(icon.menu[0].id, 3);
  EXPECT_TRUE(records.isEmpty());
}

TEST_F(TrayServiceTest, RecreatingAfterALanguageChangeUsesTheNewLabels) {
  init();
  registry.loadLanguage(i18n::AppLocale::de);
  registry.setLocale(i18n::AppLocale::de);
  init();
  ASSERT_EQ(icon.menu.size(), 2);
  EXPECT_EQ(icon.menu[0].key, "open");
  // Labels come from the translations current at init; keys and the tooltip do not change.
  EXPECT_EQ(icon.menu[0].label, registry.currentTranslations().tray().show());
  EXPECT_EQ(icon.menu[1].label, registry.currentTranslations().tray().quit());
  EXPECT_NE(icon.menu[0].label, "Show Vellicor");
  EXPECT_EQ(icon.toolTip, "Vellicor");
}

TEST_F(TrayServiceTest, FailuresAndAMissingNotificationAreaLogOneWarning) {
  // A missing host, an unreadable icon and a failed taskbar query each log exactly one warning
  // carrying the error's message.
  icon.host = false;
  init();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].loggerName, "TrayHelper");
  EXPECT_EQ(records[0].level, logging::Level::warning);
  EXPECT_EQ(records[0].message, "Failed to init tray");
  EXPECT_EQ(records[0].error, "no notification area is running");
  // Everything was set, so the icon shows complete once a notification area starts.
  EXPECT_EQ(icon.menu.size(), 2);

  records.clear();
  icon.host = true;
  icon.failSetIcon = true;
  init();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].error, "cannot read the icon");

  records.clear();
  icon.failSetIcon = false;
  system.darkTaskbar = std::nullopt;
  init();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].error, "channel unavailable");
  EXPECT_FALSE(icon.exists);
}

TEST_F(TrayServiceTest, LeftClickTogglesUnlessASlideIsUnderWay) {
  init();
  // The press while busy is dropped. The right press opens the menu without touching the window.
  icon.events.leftMouseDown();
  window.busy = true;
  icon.events.leftMouseDown();
  window.busy = false;
  icon.events.rightMouseDown();
  EXPECT_EQ(window.calls, QStringList({"toggle"}));
  EXPECT_EQ(icon.menuPopUps, 1);
}

TEST_F(TrayServiceTest, MenuItemsShowOrQuitAndUnknownKeysDoNothing) {
  init();
  icon.events.menuItemClicked("open");
  // Only bare keys act; the toString form and an empty key do nothing.
  icon.events.menuItemClicked("TrayEntry.close");
  icon.events.menuItemClicked("");
  EXPECT_EQ(window.calls, QStringList({"showOrFocus"}));
  EXPECT_FALSE(exitCode.has_value());
  // Close removes the icon and exits with 0.
  icon.events.menuItemClicked("close");
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(icon.exists);
}

TEST_F(TrayServiceTest, QuitWaitsForPendingWritesThenExits) {
  init();
  pending = true;
  // With writes pending, quit removes the icon at once but holds back the exit until pending turns
  // false.
  service.quitApp();
  EXPECT_FALSE(icon.exists);
  EXPECT_FALSE(exitCode.has_value());
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 100) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_FALSE(exitCode.has_value());
  service.quitApp();  // a second quit while waiting changes nothing
  pending = false;
  QDeadlineTimer deadline(1000);
  while (!exitCode && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(exitCode, 0);
}

// When writes never finish, the exit comes no sooner than kQuitDrainLimit and within a second
// after it.
TEST_F(TrayServiceTest, QuitGivesUpWaitingAfterTheLimit) {
  pending = true;
  QElapsedTimer clock;
  clock.start();
  service.quitApp();
  QDeadlineTimer deadline(5000);
  while (!exitCode && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(exitCode, 0);
  EXPECT_GE(clock.elapsed(), TrayService::kQuitDrainLimit.count());
  EXPECT_LT(clock.elapsed(), TrayService::kQuitDrainLimit.count() + 1000);
}

}  // namespace
}  // namespace vellicor::tray
