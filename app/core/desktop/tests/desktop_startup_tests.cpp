/*
 * Tests DesktopStartup against fakes and a fake clock. The fixture wires each callback of
 * DesktopStartup::Calls to push a tag into order, so a test can check which steps ran and in what
 * sequence, and it collects every log record. start builds a fresh DesktopStartup from the
 * fixture's fakes; the callbacks read the fixture's fields when called. The cases cover the
 * one-second delay before start-at-login, the window show and the notification check, failures
 * that must not stop later steps, the autostart rule, sleep and wake events, and the shared
 * tray-and-effect refresh.
 */
#include "core/desktop/desktop_startup.h"
#include "core/desktop/testing/fake_desktop.h"
#include "core/logging/logger.h"
#include "core/window/tests/window_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace vellicor::desktop {
namespace {

using history::readyFuture;

class DesktopStartupTest : public ::testing::Test {
 protected:
  DesktopStartupTest() { window::testApp(); }

  void start(bool showWindowOnStart) {
    DesktopStartup::Calls calls;
    // Reads state when called, not when start runs, so a test may change settings afterwards and
    // the delayed steps see the new values.
    calls.currentSettings = [this] { return state; };
    calls.applyWindowEffect = [this] {
      order.push_back("effect");
      if (effectThrows) {
        throw std::runtime_error("no view");
      }
      return readyFuture();
    };
    // Always fails, so each refresh passes through the case where a tray error must not stop the
    // effect step after it.
    calls.initTray = [this] {
      order.push_back("tray");
      return history::failedFuture<void>(std::make_exception_ptr(std::runtime_error("no tray")));
    };
    calls.initNotifications = [this] {
      order.push_back("notifications");
      return readyFuture();
    };
    calls.checkNotificationsEnabled = [this] {
      order.push_back("check");
      return readyFuture();
    };
    calls.historyPageMounted = [this] { return mounted; };
    calls.readClipboard = [this] { order.push_back("read clipboard"); };
    // Assigning a new instance destroys the previous one, which lets a test call start more than
    // once.
    services = std::make_unique<DesktopStartup>(hotkeys, edge, popup, entry, sleepWake, clock,
                                                showWindowOnStart, std::move(calls));
  }

  // Formats records as "logger: message" so a list of expected warnings can be compared in one
  // check.
  std::vector<QString> warnings() const {
    std::vector<QString> out;
    for (const auto& r : records) {
      out.push_back(r.loggerName + ": " + r.message);
    }
    return out;
  }

  settings::SettingsState state;
  bool mounted = true;
  bool effectThrows = false;
  std::vector<std::string> order;
  testing::FakeHotkeyRegistrar hotkeys;
  testing::FakeEdgeConfigurator edge;
  testing::FakePopupControl popup;
  testing::FakeStartAtLogin entry;
  testing::FakeSleepWake sleepWake;
  clock::FakeClock clock;
  std::vector<logging::LogRecord> records;
  // Declared after records, so records is built before the listener can push into it.
  logging::ScopedRecordListener listen{
      [this](const logging::LogRecord& r) { records.push_back(r); }};
  // Last member, so it is destroyed first, before the fakes it refers to.
  std::unique_ptr<DesktopStartup> services;
};

TEST_F(DesktopStartupTest, FirstStartRegistersNowAndShowsOneSecondLater) {
  state.edgeTrigger = true;
  state.windowOnRight = false;
  start(true);
  QFuture<void> done = services->initDesktopServices();
  EXPECT_TRUE(done.isFinished());
  // Right after the call only the effect and notification set-up have run; the check comes with
  // the delayed steps.
  EXPECT_EQ(order, (std::vector<std::string>{"effect", "notifications"}));
  ASSERT_EQ(hotkeys.calls.size(), 1u);
  EXPECT_EQ(hotkeys.calls[0], (QStringList{state.pastePreviousHotkey, state.pasteSequentialHotkey,
                                           state.showHotkeyMain}));
  EXPECT_EQ(edge.calls, (std::vector<std::pair<bool, bool>>{{true, false}}));
  EXPECT_TRUE(sleepWake.handler);

  // At 999 ms nothing delayed has happened; the 1000th millisecond runs the autostart sync, the
  // show and the notification check together.
  clock.advance(999);
  EXPECT_EQ(popup.showOrFocusCount, 0);
  EXPECT_FALSE(entry.present);
  clock.advance(1);
  EXPECT_TRUE(entry.present);
  EXPECT_EQ(popup.showOrFocusCount, 1);
  EXPECT_EQ(order.back(), "check");
  // The streamed message is only built when the expectation fails, that is when records holds at
  // least one entry for front().
  EXPECT_TRUE(records.empty()) << warnings().front().toStdString();

  // A second call registers no hotkeys again.
  services->initDesktopServices();  // once per process
  EXPECT_EQ(hotkeys.calls.size(), 1u);
}

TEST_F(DesktopStartupTest, StartedAtLoginStaysHiddenWithoutTheNotificationCheck) {
  start(false);
  services->initDesktopServices();
  clock.advance(1000);
  EXPECT_TRUE(entry.present);
  EXPECT_EQ(popup.showOrFocusCount, 0);
  EXPECT_EQ(std::count(order.begin(), order.end(), "check"), 0);
}

TEST_F(DesktopStartupTest, NotificationCheckNeedsTheSettingAndTheMountedPage) {
  // Each pair switches off one of the two conditions; either one alone keeps the check from
  // running, while the window is still shown.
  for (auto [notifications, pageMounted] : {std::pair{false, true}, std::pair{true, false}}) {
    order.clear();
    state.showNotifications = notifications;
    mounted = pageMounted;
    start(true);
    services->initDesktopServices();
    clock.advance(1000);
    EXPECT_EQ(popup.showOrFocusCount, 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), "check"), 0);
    popup.showOrFocusCount = 0;
  }
}

TEST_F(DesktopStartupTest, EachFailureIsLoggedAndTheRestStillStarts) {
  effectThrows = true;
  hotkeys.fail = true;
  edge.throwAtCall = true;
  start(true);
  services->initDesktopServices();
  clock.advance(1000);
  // Each failure gets its own "Init" warning with the thrown text, in step order, and the steps
  // after it still run.
  EXPECT_EQ(warnings(), (std::vector<QString>{
                            "Init: Initializing window effect failed: no view",
                            "Init: Initializing hotkeys failed: grab refused",
                            "Init: Initializing edge trigger failed: channel gone",
                        }));
  // The throwing configurator was called once and not retried.
  EXPECT_EQ(edge.calls.size(), 1u);
  EXPECT_EQ(popup.showOrFocusCount, 1);
  EXPECT_TRUE(entry.present);
}

TEST_F(DesktopStartupTest, DelayedStartupUsesTheSettingsOfThatMoment) {
  start(true);
  services->initDesktopServices();
  clock.advance(500);
  state.autostart = false;  // switched off in the first second
  // An existing entry with autostart now off must end in exactly one remove at the 1000 ms mark.
  entry.present = true;
  clock.advance(500);
  EXPECT_FALSE(entry.present);
  EXPECT_EQ(entry.removes, 1);
}

TEST_F(DesktopStartupTest, SyncAutostartFollowsTheRuleAndReportsFailure) {
  start(true);
  struct Case {
    bool present;
    bool enabled;
    int creates;
    int removes;
  };
  // Fields are present, enabled, creates, removes: only a mismatch between present and enabled
  // leads to a call; matching states make none.
  const Case cases[] = {
      {false, true, 1, 0}, {true, false, 0, 1}, {true, true, 0, 0}, {false, false, 0, 0}};
  for (const Case& c : cases) {
    entry.present = c.present;
    entry.creates = entry.removes = 0;
    EXPECT_TRUE(services->syncAutostart(c.enabled));
    EXPECT_EQ(entry.present, c.enabled);
    EXPECT_EQ(entry.creates, c.creates);
    EXPECT_EQ(entry.removes, c.removes);
  }
  // exists() throws, so syncAutostart returns false and logs one warning under AutoStartHelper
  // with the thrown text as error.
  entry.fail = true;
  EXPECT_FALSE(services->syncAutostart(true));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].loggerName, "AutoStartHelper");
  EXPECT_EQ(records[0].message, "Failed to save auto start in registry");
  EXPECT_EQ(records[0].error, "access denied");
}

TEST_F(DesktopStartupTest, SleepEventsReadTheClipboardOrEndTheProgram) {
  start(true);
  services->initDesktopServices();
  order.clear();
  sleepWake.report("woke_up");
  EXPECT_EQ(order, std::vector<std::string>{"read clipboard"});
  // Names other than woke_up and terminate_app change nothing.
  sleepWake.report("sleep");
  sleepWake.report("terminate_app");
  EXPECT_EQ(order.size(), 1u);
  EXPECT_EQ(sleepWake.terminations, 1);
}

TEST_F(DesktopStartupTest, RefreshAfterThemeChangeRunsTrayThenEffectOnce) {
  start(true);
  services->refreshTrayAndEffectLater();
  clock.advance(600);
  // Joins the refresh requested at 0 ms: it runs at 1000 ms from the first request, and tray and
  // effect run once.
  services->refreshTrayAndEffectLater();  // shares the pending refresh
  clock.advance(999);
  EXPECT_TRUE(order.empty());
  clock.advance(1);
  // The tray fails; the error is swallowed and the effect still follows.
  EXPECT_EQ(order, (std::vector<std::string>{"tray", "effect"}));
  // The tray's failure is swallowed without a log record.
  EXPECT_TRUE(records.empty());
  // With the history page unmounted the refresh stops after the tray step.
  mounted = false;
  order.clear();
  services->refreshTrayAndEffectLater();
  clock.advance(1000);
  EXPECT_EQ(order, std::vector<std::string>{"tray"});
}

}  // namespace
}  // namespace vellicor::desktop
