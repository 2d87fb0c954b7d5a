/*
 * Tests EdgeTriggerHelper with a fake runner, popup and clock. The installer lambda keeps the
 * handler that the helper hands over, and trigger() calls it the way the runner would. The cases
 * check when the monitor is started or stopped and with which parameters, the 600 ms gate between
 * shown popups, triggers dropped while inactive or during a transition, and how failed start and
 * stop replies are logged and retried.
 */
#include "core/desktop/edge_trigger_helper.h"
#include "core/desktop/testing/fake_desktop.h"
#include "core/logging/logger.h"
#include "core/window/tests/window_test_support.h"

#include <gtest/gtest.h>

namespace vellicor::desktop {
namespace {

class EdgeTriggerTest : public ::testing::Test {
 protected:
  EdgeTriggerTest() { window::testApp(); }

  void trigger() {
    // An ASSERT here only returns from trigger(); the test goes on.
    ASSERT_TRUE(installed);
    installed(true);
  }

  window::testing::FakeRunnerWindowApi runner;
  clock::FakeClock clock;
  testing::FakePopupControl popup;
  runner_api::EdgeTriggerHandler installed;
  int installs = 0;
  std::vector<logging::LogRecord> records;
  logging::ScopedRecordListener listen{
      [this](const logging::LogRecord& r) { records.push_back(r); }};
  // Declared last, so the members its installer lambda writes are built first.
  EdgeTriggerHelper helper{runner, popup, clock, [this](runner_api::EdgeTriggerHandler h) {
                             ++installs;
                             installed = std::move(h);
                           }};
};

TEST_F(EdgeTriggerTest, MonitorFollowsTheSettingAndTheSide) {
  // No wait here: the next checks expect the monitor state already updated on return.
  helper.configureEdgeTrigger(true, true);
  ASSERT_EQ(runner.edgeStarts.size(), 1u);
  EXPECT_TRUE(runner.edgeStarts[0].onRight);
  EXPECT_EQ(runner.edgeStarts[0].threshold, 1);
  EXPECT_EQ(runner.edgeStarts[0].dwellMs, 200);
  EXPECT_EQ(runner.edgeStarts[0].cooldownMs, 800);
  EXPECT_TRUE(helper.edgeMonitorActive());

  helper.configureEdgeTrigger(true, true);  // same side: left alone
  EXPECT_EQ(runner.edgeStarts.size(), 1u);
  // Switching side starts again with no stop in between; edgeStops stays 0 until the disable
  // below.
  helper.configureEdgeTrigger(true, false);
  ASSERT_EQ(runner.edgeStarts.size(), 2u);
  EXPECT_FALSE(runner.edgeStarts[1].onRight);

  helper.configureEdgeTrigger(false, false);
  EXPECT_EQ(runner.edgeStops, 1);
  EXPECT_FALSE(helper.edgeMonitorActive());
  // A second disable while inactive sends no stop.
  helper.configureEdgeTrigger(false, false);
  EXPECT_EQ(runner.edgeStops, 1);
  // Every configure call goes through the install step, but the installer ran once.
  EXPECT_EQ(installs, 1);
  EXPECT_TRUE(records.empty());
}

TEST_F(EdgeTriggerTest, TriggersPassTheGateOfSixHundredMilliseconds) {
  helper.configureEdgeTrigger(true, true);
  struct Step {
    int atMs;
    int shownAfter;
  };
  // 500 ms after an accepted trigger: dropped; 700 ms: accepted; 599: dropped; 600: accepted.
  const Step steps[] = {{0, 1}, {500, 1}, {700, 2}, {1299, 2}, {1300, 3}};
  int now = 0;
  for (const Step& step : steps) {
    clock.advance(step.atMs - now);
    now = step.atMs;
    trigger();
    EXPECT_EQ(popup.showOrFocusCount, step.shownAfter) << "at " << step.atMs;
  }
}

TEST_F(EdgeTriggerTest, TriggerWithoutActiveMonitorOrDuringTransitionIsDropped) {
  helper.configureEdgeTrigger(false, true);
  // Inactive: the trigger is dropped before the clock is read.
  trigger();
  EXPECT_EQ(popup.showOrFocusCount, 0);
  helper.configureEdgeTrigger(true, true);
  popup.busy = true;
  trigger();
  EXPECT_EQ(popup.showOrFocusCount, 0);
  // A dropped trigger does not start the gate.
  popup.busy = false;
  clock.advance(100);
  // Passes although only 100 ms passed, because the busy drop recorded no time.
  trigger();
  EXPECT_EQ(popup.showOrFocusCount, 1);
}

TEST_F(EdgeTriggerTest, FailedStartIsLoggedAndTriedAgainNextTime) {
  // A thrown or failed start is logged; the false reply below is not logged but also leaves the
  // monitor inactive.
  runner.failEdgeStart = true;
  helper.configureEdgeTrigger(true, true).waitForFinished();
  EXPECT_FALSE(helper.edgeMonitorActive());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].loggerName, "EdgeTriggerHelper");
  EXPECT_EQ(records[0].message, "Failed to start edge monitor");
  runner.failEdgeStart = false;
  runner.edgeStartReply = false;  // the runner could not start it
  helper.configureEdgeTrigger(true, true);
  EXPECT_FALSE(helper.edgeMonitorActive());
  runner.edgeStartReply = true;
  helper.configureEdgeTrigger(true, true);
  EXPECT_TRUE(helper.edgeMonitorActive());
  // All three attempts reached the runner, as an inactive monitor is never taken as already
  // running.
  EXPECT_EQ(runner.edgeStarts.size(), 3u);

  runner.failEdgeStop = true;
  // The stop failure is logged while active_ is set to false anyway.
  helper.configureEdgeTrigger(false, true).waitForFinished();
  EXPECT_FALSE(helper.edgeMonitorActive());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].message, "Failed to stop edge monitor");
}

}  // namespace
}  // namespace vellicor::desktop
