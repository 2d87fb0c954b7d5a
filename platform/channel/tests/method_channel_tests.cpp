/*
 * Tests MethodChannel over a LocalMessengerPair, with one channel as the runner side and one as
 * the application side under the same name. A call made on one side reaches the other side's
 * handler, and its answer comes back through the reply callback. The tests fix how a MethodResult
 * answers exactly once: by success, by error, or as not implemented when it is dropped or
 * overwritten. They also cover how handlers are set, replaced and removed, and how malformed calls
 * and replies become error responses.
 */
#include "platform/channel/method_channel.h"

#include "platform/channel/local_messenger.h"
#include "platform/channel/standard_method_codec.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace vellicor::channel {
namespace {

// A runner side and an application side joined in one process.
class MethodChannelTest : public ::testing::Test {
 protected:
  // Invokes on the application side and returns every response it received.
  std::vector<MethodResponse> call(const std::string& method, EncodableValue arguments = {}) {
    // The vector is returned as soon as invokeMethod returns, so only answers delivered during the
    // call are counted; the tests that expect one answer show that the local pair delivers before
    // returning.
    std::vector<MethodResponse> responses;
    app.invokeMethod(method, std::move(arguments),
                     [&](MethodResponse response) { responses.push_back(std::move(response)); });
    return responses;
  }

  // Sends raw bytes to the runner side and decodes every reply.
  std::vector<std::vector<std::uint8_t>> sendRaw(std::vector<std::uint8_t> bytes) {
    std::vector<std::vector<std::uint8_t>> replies;
    // Sends through the application-side messenger under the channel name without MethodChannel
    // encoding, so the runner's channel sees the bytes exactly as given.
    pair.second().send("vellicor/windows", std::move(bytes), [&](std::vector<std::uint8_t> reply) {
      replies.push_back(std::move(reply));
    });
    return replies;
  }

  // Declared before the two channels, so it is built first and destroyed last; both channels are
  // built from its messengers.
  LocalMessengerPair pair;
  MethodChannel runner{pair.first(), "vellicor/windows"};
  MethodChannel app{pair.second(), "vellicor/windows"};
};

TEST_F(MethodChannelTest, EachKindOfAnswerReachesTheCaller) {
  runner.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
    if (call.method == "ok") {
      // The arguments are the map {"v": "x"} in this test, so find() returns a non-null pointer
      // here.
      result.success(EncodableValue(*call.arguments.find("v")));
    } else if (call.method == "fail") {
      result.error("failed", "it broke", 3);
    } else {
      result.notImplemented();
    }
  });
  EXPECT_EQ(call("ok", EncodableMap{{"v", "x"}}), std::vector{MethodResponse::success("x")});
  EXPECT_EQ(call("fail"), std::vector{MethodResponse::failure({"failed", "it broke", 3})});
  EXPECT_EQ(call("other"), std::vector{MethodResponse::notImplemented()});
}

TEST_F(MethodChannelTest, DroppedResultAnswersNotImplementedOnce) {
  // The handler lets its MethodResult be destroyed unanswered, and that destruction sends the
  // single not-implemented reply.
  runner.setMethodCallHandler([](const MethodCall&, MethodResult) {});
  EXPECT_EQ(call("anything"), std::vector{MethodResponse::notImplemented()});
}

TEST_F(MethodChannelTest, SecondAnswerIsRefused) {
  std::vector<bool> accepted;
  runner.setMethodCallHandler([&](const MethodCall&, MethodResult result) {
    accepted.push_back(result.success(true));
    accepted.push_back(result.error("late"));
    accepted.push_back(result.success(false));
    accepted.push_back(result.notImplemented());
    EXPECT_TRUE(result.answered());
  });
  EXPECT_EQ(call("m"), std::vector{MethodResponse::success(true)});
  // Only the first answer is accepted; each later attempt on the same result returns false and
  // sends nothing, so exactly one response arrives.
  EXPECT_EQ(accepted, (std::vector<bool>{true, false, false, false}));
}

TEST_F(MethodChannelTest, ResultCanBeAnsweredAfterTheHandlerReturns) {
  std::shared_ptr<MethodResult> pending;
  runner.setMethodCallHandler([&](const MethodCall&, MethodResult result) {
    // Moving the result into shared storage keeps the call open after the handler returns, and
    // nothing is sent until it is answered.
    pending = std::make_shared<MethodResult>(std::move(result));
  });
  std::vector<MethodResponse> responses;
  app.invokeMethod("later", {}, [&](MethodResponse r) { responses.push_back(std::move(r)); });
  EXPECT_TRUE(responses.empty());
  ASSERT_TRUE(pending);
  EXPECT_TRUE(pending->success(5));
  pending.reset();  // destroying the answered result sends nothing more
  EXPECT_EQ(responses, std::vector{MethodResponse::success(5)});
}

TEST_F(MethodChannelTest, MovesKeepExactlyOneAnswer) {
  int replies = 0;
  // Built directly from a reply callback, bypassing the channel; the callback counts each reply it
  // is given.
  MethodResult a([&](std::vector<std::uint8_t>) { ++replies; });
  MethodResult b(std::move(a));
  EXPECT_TRUE(a.answered());  // moved from: can no longer answer
  EXPECT_FALSE(a.success());
  MethodResult c([&](std::vector<std::uint8_t> bytes) {
    ++replies;
    EXPECT_TRUE(bytes.empty());
  });
  c = std::move(b);  // c's own call is answered "not implemented" here
  EXPECT_EQ(replies, 1);
  // c now holds the call that started in a, and answering it makes the second reply.
  EXPECT_TRUE(c.success());
  EXPECT_EQ(replies, 2);
}

TEST_F(MethodChannelTest, NoHandlerOrRemovedHandlerAnswersNotImplemented) {
  EXPECT_EQ(call("m"), std::vector{MethodResponse::notImplemented()});
  runner.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.success(); });
  EXPECT_EQ(call("m"), std::vector{MethodResponse::success({})});
  // Passing nullptr removes the handler, so the channel falls back to the no-handler answer.
  runner.setMethodCallHandler(nullptr);
  EXPECT_EQ(call("m"), std::vector{MethodResponse::notImplemented()});
}

TEST_F(MethodChannelTest, DestroyedChannelRemovesItsHandler) {
  auto temporary = std::make_unique<MethodChannel>(pair.first(), "other");
  temporary->setMethodCallHandler([](const MethodCall&, MethodResult r) { r.success(1); });
  MethodChannel caller(pair.second(), "other");
  std::vector<MethodResponse> responses;
  caller.invokeMethod("m", {}, [&](MethodResponse r) { responses.push_back(std::move(r)); });
  // Destroying the channel removes its handler from the messenger, so the next call on "other"
  // finds none and gets not implemented.
  temporary.reset();
  caller.invokeMethod("m", {}, [&](MethodResponse r) { responses.push_back(std::move(r)); });
  EXPECT_EQ(responses, (std::vector{MethodResponse::success(1), MethodResponse::notImplemented()}));
}

TEST_F(MethodChannelTest, MalformedCallGetsAnErrorReply) {
  bool handled = false;
  runner.setMethodCallHandler([&](const MethodCall&, MethodResult) { handled = true; });
  // 0x03 starts an int32 but only one byte follows, so the method name fails at offset 0; the
  // runner side then replies with a failure envelope and never calls the handler.
  const auto replies = sendRaw({0x03, 0x01});
  ASSERT_EQ(replies.size(), 1u);
  const auto response = StandardMethodCodec::decodeResponse(replies[0]);
  ASSERT_TRUE(response.ok());
  EXPECT_EQ(
      response.value(),
      MethodResponse::failure({"malformed-call", "method name: truncated int32 at offset 0", {}}));
  EXPECT_FALSE(handled);
}

TEST_F(MethodChannelTest, MalformedReplyArrivesAsAnError) {
  pair.first().setMessageHandler(
      "vellicor/windows", [](std::vector<std::uint8_t>, BinaryReply reply) { reply({0x07}); });
  const auto responses = call("m");
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].kind, MethodResponse::Kind::error);
  EXPECT_EQ(responses[0].error.code, "malformed-reply");
  EXPECT_EQ(responses[0].error.message, "unknown reply status 7");
}

TEST_F(MethodChannelTest, InvokeWithoutResponseHandlerStillDelivers) {
  std::optional<MethodCall> received;
  app.setMethodCallHandler([&](const MethodCall& c, MethodResult result) {
    received = c;
    result.success();
  });
  // No response callback is given; the call must still be decoded and handed to the
  // application-side handler.
  runner.invokeMethod("edgeTrigger", EncodableMap{{"onRight", false}});
  ASSERT_TRUE(received);
  EXPECT_EQ(*received, (MethodCall{"edgeTrigger", EncodableMap{{"onRight", false}}}));
}

TEST_F(MethodChannelTest, HandlerMayReplaceItselfWhileRunning) {
  runner.setMethodCallHandler([&](const MethodCall&, MethodResult result) {
    // A handler may replace itself from inside: the running call still answers 1, and the next
    // call reaches the replacement.
    runner.setMethodCallHandler([](const MethodCall&, MethodResult r) { r.success(2); });
    result.success(1);
  });
  EXPECT_EQ(call("m"), std::vector{MethodResponse::success(1)});
  EXPECT_EQ(call("m"), std::vector{MethodResponse::success(2)});
}

}  // namespace
}  // namespace vellicor::channel
