/*
 * Drives WindowsChannelClient through a pair of local messengers against a fake runner channel.
 * The tests check the argument map each call sends, how replies and failures finish the futures,
 * and how the runner's own edgeTrigger calls reach the handler. The fake answers during the call,
 * so every future is already finished when the client method returns.
 */
#include "core/runner_api/windows_channel_client.h"
#include "platform/channel/local_messenger.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vellicor::runner_api {
namespace {

using channel::EncodableMap;
using channel::EncodableValue;
using channel::MethodCall;
using channel::MethodChannel;
using channel::MethodResult;

// The runner's side: records each call and answers with `reply` (none: not implemented).
struct FakeRunnerSide {
  explicit FakeRunnerSide(channel::BinaryMessenger& messenger)
      : channel(messenger, WindowsChannelClient::kChannelName) {
    // Each call is kept in order so the tests can compare its exact wire form; an empty reply
    // answers "not implemented".
    channel.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
      calls.push_back(call);
      if (reply) {
        result.success(*reply);
      } else {
        result.notImplemented();
      }
    });
  }
  MethodChannel channel;
  std::vector<MethodCall> calls;
  std::optional<EncodableValue> reply = EncodableValue(true);
};

class WindowsChannelClientTest : public ::testing::Test {
 protected:
  channel::LocalMessengerPair pair;
  // The fake sits on the first messenger and the client on the second, so each side's calls reach
  // the other.
  FakeRunnerSide runner{pair.first()};
  WindowsChannelClient client{pair.second()};
};

TEST_F(WindowsChannelClientTest, SendsTheWireArguments) {
  client.moveWindowNA(100.7, 20.2, 1.5);
  client.startEdgeMonitor(false, 4, 120, 800);
  // The path travels as UTF-8 bytes, so the non-ASCII letter appears below as its two-byte
  // sequence.
  client.copyImage(QStringLiteral("/tmp/ä.png"));
  // An empty id sends no arguments at all, not an empty string.
  client.isNotificationsEnabled({});
  client.setDmwBorderColor(0x00332211);
  ASSERT_EQ(runner.calls.size(), 5U);
  EXPECT_EQ(
      runner.calls[0],
      (MethodCall{"moveWindowNA", EncodableMap{{"x", 100.7}, {"y", 20.2}, {"scaleFactor", 1.5}}}));
  EXPECT_EQ(runner.calls[1],
            (MethodCall{"startEdgeMonitor", EncodableMap{{"onRight", false},
                                                         {"threshold", std::int32_t{4}},
                                                         {"dwellMs", std::int32_t{120}},
                                                         {"cooldownMs", std::int32_t{800}}}}));
  EXPECT_EQ(runner.calls[2],
            (MethodCall{"copyImage", EncodableMap{{"imagePath", "/tmp/\xc3\xa4.png"}}}));
  EXPECT_EQ(runner.calls[3], (MethodCall{"isNotificationsEnabled", {}}));
  EXPECT_EQ(runner.calls[4],
            (MethodCall{"setDmwBorderColor", EncodableMap{{"color", std::int32_t{0x00332211}}}}));
}

TEST_F(WindowsChannelClientTest, RepliesFinishTheFutures) {
  runner.reply = EncodableValue("Text Editor");
  QFuture<QString> name = client.getFrontAppName();
  ASSERT_TRUE(name.isFinished());
  EXPECT_EQ(name.result(), QStringLiteral("Text Editor"));

  // A 64-bit reply and a 32-bit reply both come through getDwmBounds unchanged.
  runner.reply = EncodableValue(std::int64_t{0x87070007});
  EXPECT_EQ(client.getDwmBounds().result(), 0x87070007);
  runner.reply = EncodableValue(std::int32_t{0x07070007});
  EXPECT_EQ(client.getDwmBounds().result(), 0x07070007);
}

TEST_F(WindowsChannelClientTest, FailedCallsFailTheFuture) {
  // "Not implemented", an integer where a bool is expected, and a null value each fail the future
  // with std::runtime_error.
  for (const std::optional<EncodableValue>& reply :
       {std::optional<EncodableValue>(), std::optional<EncodableValue>(std::int32_t{1}),
        std::optional<EncodableValue>(EncodableValue())}) {
    runner.reply = reply;
    QFuture<bool> paste = client.simulatePaste();
    ASSERT_TRUE(paste.isFinished());
    EXPECT_THROW(paste.waitForFinished(), std::runtime_error);
  }
}

TEST_F(WindowsChannelClientTest, EdgeTriggerReachesTheHandlerOnce) {
  std::vector<bool> sides;
  client.setEdgeTriggerHandler([&](bool onRight) { sides.push_back(onRight); });
  std::vector<channel::MethodResponse> answers;
  auto answer = [&](channel::MethodResponse r) { answers.push_back(std::move(r)); };
  runner.channel.invokeMethod("edgeTrigger", EncodableMap{{"onRight", false}}, answer);
  // An onRight that is not a bool falls back to true, so this call records true.
  runner.channel.invokeMethod("edgeTrigger", EncodableMap{{"onRight", std::int32_t{0}}}, answer);
  runner.channel.invokeMethod("somethingElse", {}, answer);
  EXPECT_EQ(sides, (std::vector<bool>{false, true}));
  // Every runner call is answered, and the unknown method gets "not implemented"; only the two
  // edgeTrigger calls reach the handler.
  ASSERT_EQ(answers.size(), 3U);
  EXPECT_TRUE(answers[0].isSuccess());
  EXPECT_TRUE(answers[2].isNotImplemented());
}

}  // namespace
}  // namespace vellicor::runner_api
