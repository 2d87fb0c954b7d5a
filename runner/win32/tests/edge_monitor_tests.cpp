// The screen-edge monitor end to end under Wine: SendInput moves reach the low-level hook, the
// dwell timer of the runner window fires, and the window sends "edgeTrigger" on the channel.
#include "runner/common/runner_messages.h"
#include "tests/child_process.h"
#include "tests/runner_fixture.h"

namespace vellicor::win32 {
namespace {

using channel::EncodableMap;
using channel::EncodableValue;
using channel::MethodResponse;

class EdgeMonitorTest : public test_support::RunnerWindowTest {
 protected:
  void SetUp() override {
    RunnerWindowTest::SetUp();
    ASSERT_TRUE(createRunnerWindow(96));
    application_ = std::make_unique<channel::MethodChannel>(engine()->applicationMessenger(),
                                                            runner::kWindowsChannelName);
    application_->setMethodCallHandler(
        [this](const channel::MethodCall& call, channel::MethodResult result) {
          triggers_.push_back(call);
          result.success();
        });
    width_ = GetSystemMetrics(SM_CXSCREEN);
    height_ = GetSystemMetrics(SM_CYSCREEN);
  }
  void TearDown() override {
    application_.reset();
    RunnerWindowTest::TearDown();
  }

  MethodResponse start(EncodableMap settings) {
    std::optional<MethodResponse> reply;
    application_->invokeMethod("startEdgeMonitor", EncodableValue(std::move(settings)),
                               [&](MethodResponse response) { reply = std::move(response); });
    test_support::pumpMessagesUntil([&] { return reply.has_value(); }, 5000);
    return reply.value_or(MethodResponse::failure({"no-reply", {}, {}}));
  }

  // SetCursorPos moves the X pointer too, which GetCursorPos reads back under Wine; the
  // SendInput move is what reaches the low-level hook.
  void moveTo(int x, int y) {
    SetCursorPos(x, y);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Rounded up, so the system's mapping back (truncating) lands on x and y exactly.
    input.mi.dx = static_cast<LONG>((static_cast<long long>(x) * 65536 + width_ - 1) / width_);
    input.mi.dy = static_cast<LONG>((static_cast<long long>(y) * 65536 + height_ - 1) / height_);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
    test_support::pumpMessagesUntil(
        [&] {
          POINT cursor{};
          GetCursorPos(&cursor);
          return cursor.x == x && cursor.y == y;
        },
        1000);
  }

  void wait(DWORD ms) {
    test_support::pumpMessagesUntil([] { return false; }, ms);
  }

  std::unique_ptr<channel::MethodChannel> application_;
  std::vector<channel::MethodCall> triggers_;
  int width_ = 0, height_ = 0;
};

TEST_F(EdgeMonitorTest, FiresOnceAfterTheDwellAndRearmsPastTheBandAfterTheCooldown) {
  moveTo(width_ / 2, height_ / 2);
  ASSERT_EQ(start({{"onRight", true}, {"threshold", 1}, {"dwellMs", 150}, {"cooldownMs", 2500}}),
            MethodResponse::success(true));
  const DWORD started = GetTickCount();
  moveTo(width_ - 1, 500);
  // The dwell timer fires without a further move.
  EXPECT_TRUE(test_support::pumpMessagesUntil([&] { return !triggers_.empty(); }, 2000));
  const DWORD firstFire = GetTickCount();
  EXPECT_GE(firstFire - started, 100u);  // the dwell, with Wine's coarse ticks
  ASSERT_EQ(triggers_.size(), 1u);
  EXPECT_EQ(triggers_[0].method, "edgeTrigger");
  EXPECT_EQ(triggers_[0].arguments, EncodableValue(EncodableMap{{"onRight", true}}));

  // Held at the edge: no more.
  moveTo(width_ - 1, 520);
  wait(300);
  EXPECT_EQ(triggers_.size(), 1u);

  // Into the 4-pixel band just outside the threshold and back: not re-armed.
  moveTo(width_ - 6, 520);
  moveTo(width_ - 1, 520);
  wait(250);
  EXPECT_EQ(triggers_.size(), 1u);
  EXPECT_FALSE(window_->edgeMonitor().armed());

  // Past the band and back within the cooldown: re-armed, but held back.
  moveTo(width_ - 7, 520);
  EXPECT_TRUE(window_->edgeMonitor().armed());
  moveTo(width_ - 1, 540);
  wait(300);
  ASSERT_LT(GetTickCount() - firstFire, 2500u);
  EXPECT_EQ(triggers_.size(), 1u);

  // Once the cooldown is over, the next move at the edge fires.
  while (GetTickCount() - firstFire < 2600) {
    wait(50);
  }
  moveTo(width_ - 1, 560);
  EXPECT_TRUE(test_support::pumpMessagesUntil([&] { return triggers_.size() == 2; }, 2000));
}

TEST_F(EdgeMonitorTest, CornerBandsNeverFireAndStopEndsTheHook) {
  moveTo(width_ / 2, height_ / 2);
  ASSERT_EQ(start({{"onRight", true}, {"threshold", 1}, {"dwellMs", 0}, {"cooldownMs", 0}}),
            MethodResponse::success(true));
  moveTo(width_ - 1, 10);
  moveTo(width_ - 1, height_ - 5);
  wait(200);
  EXPECT_TRUE(triggers_.empty());

  // With no dwell the first move into the zone fires at once.
  moveTo(width_ - 1, 400);
  EXPECT_TRUE(test_support::pumpMessagesUntil([&] { return triggers_.size() == 1; }, 1000));

  std::optional<MethodResponse> stopped;
  application_->invokeMethod("stopEdgeMonitor", {},
                             [&](MethodResponse response) { stopped = std::move(response); });
  test_support::pumpMessagesUntil([&] { return stopped.has_value(); }, 2000);
  EXPECT_EQ(stopped, MethodResponse::success(true));
  EXPECT_FALSE(window_->edgeMonitor().hookInstalled());
  moveTo(width_ / 2, 400);
  moveTo(width_ - 1, 420);
  wait(200);
  EXPECT_EQ(triggers_.size(), 1u);
}

TEST_F(EdgeMonitorTest, LeftEdgeWatchesXZeroAndDestructionRemovesTheHook) {
  moveTo(width_ / 2, height_ / 2);
  ASSERT_EQ(start({{"onRight", false}, {"threshold", 2}, {"dwellMs", 0}, {"cooldownMs", 0}}),
            MethodResponse::success(true));
  moveTo(0, 300);
  EXPECT_TRUE(test_support::pumpMessagesUntil([&] { return triggers_.size() == 1; }, 1000));
  ASSERT_FALSE(triggers_.empty());
  EXPECT_EQ(triggers_[0].arguments, EncodableValue(EncodableMap{{"onRight", false}}));
  application_.reset();  // its messenger goes with the engine
  DestroyWindow(window());
  EXPECT_FALSE(window_->edgeMonitor().hookInstalled());
  EXPECT_FALSE(window_->edgeMonitor().active());
}

}  // namespace
}  // namespace vellicor::win32
