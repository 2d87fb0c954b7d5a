/*
 * Tests the JSON-RPC service through a fixture that registers four handlers and collects outgoing
 * notifications. The service allows replies of up to 200 bytes and batches of up to 3 requests.
 * Each test sends raw text through handleMessage and compares the exact reply text, so the order
 * of members in a reply (jsonrpc, id, then result or error) is part of what is checked. The cases
 * cover the standard error codes, notifications that get no reply, batches, oversized replies,
 * deep nesting, event notifications and duplicate registration.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "jsonrpc_service.h"

namespace vellicor::diagnostics {
namespace {

using quillet::ServiceResponse;

class JsonRpcServiceTest : public ::testing::Test {
 protected:
  JsonRpcServiceTest() {
    // Echoes params under "result"; a request without params reaches it as an empty object, as the
    // "id":"a" case shows.
    service_.registerMethod("echo", [](const Json& params) {
      Json result = Json::object();
      result["result"] = params;
      return ServiceResponse::success(result);
    });
    service_.registerMethod("fail", [](const Json&) {
      // A handler's own error code and message pass through to the reply unchanged.
      return ServiceResponse::error(-32000, "Box has already been closed.");
    });
    // An exception from a handler becomes error -32603 with the exception's text after "Internal
    // error: ".
    service_.registerMethod(
        "throw", [](const Json&) -> ServiceResponse { throw std::runtime_error("boom"); });
    // Builds a result of params.size characters to push a reply past the 200-byte budget; a
    // missing size gives an empty string.
    service_.registerMethod("big", [](const Json& params) {
      Json result = Json::object();
      result["result"] = std::string(params.value("size", 0), 'x');
      return ServiceResponse::success(result);
    });
  }

  // Turns the empty optional of a message that gets no reply into a fixed text, so table rows can
  // compare it like any other reply.
  std::string reply(std::string_view message) {
    return service_.handleMessage(message).value_or("(no reply)");
  }

  // Each outgoing notification line, in the order the service passed it to the sink.
  std::vector<std::string> notifications_;
  // The 200 is the reply budget and the 3 the batch limit, as the error texts "The reply exceeds
  // 200 bytes." and "A batch holds at most 3 requests." show.
  JsonRpcService service_{[this](const std::string& line) { notifications_.push_back(line); },
                          JsonRpcService::Limits{200, 3}};
};

TEST_F(JsonRpcServiceTest, AnswersRequestsAndReportsEveryKindOfBadMessage) {
  struct Case {
    const char* message;
    const char* reply;
  };
  const std::string invalid = R"({"code":-32600,"message":"Invalid Request"}})";
  // Each row is a raw message and its exact reply. An object as id is answered with id null.
  // String params make the request invalid, while array params give -32602. Invalid UTF-8 in the
  // text is a parse error. In a batch, invalid items get their own error and notifications add
  // nothing. A batch of only notifications gets no reply. An empty batch, or four items against
  // the limit of 3, gets one error outside an array.
  const Case cases[] = {
      {R"({"jsonrpc":"2.0","method":"echo","params":{"args":"{}"},"id":1})",
       R"({"jsonrpc":"2.0","id":1,"result":{"result":{"args":"{}"}}})"},
      {R"({"jsonrpc":"2.0","method":"echo","id":"a"})",
       R"({"jsonrpc":"2.0","id":"a","result":{"result":{}}})"},
      {R"({"jsonrpc":"2.0","method":"echo","id":null})",
       R"({"jsonrpc":"2.0","id":null,"result":{"result":{}}})"},
      {R"({"jsonrpc":"2.0","method":"fail","id":2})",
       R"({"jsonrpc":"2.0","id":2,"error":{"code":-32000,"message":"Box has already been closed."}})"},
      {R"({"jsonrpc":"2.0","method":"throw","id":3})",
       R"({"jsonrpc":"2.0","id":3,"error":{"code":-32603,"message":"Internal error: boom"}})"},
      {R"({"jsonrpc":"2.0","method":"nope","id":4})",
       R"({"jsonrpc":"2.0","id":4,"error":{"code":-32601,"message":"Method not found"}})"},
      {R"({"jsonrpc":"2.0","method":"echo","params":[1],"id":5})",
       R"({"jsonrpc":"2.0","id":5,"error":{"code":-32602,"message":"Invalid params: pass named parameters."}})"},
      {R"({"jsonrpc":"2.0","method":"echo","params":"x","id":6})",
       R"({"jsonrpc":"2.0","id":6,"error":{"code":-32600,"message":"Invalid Request"}})"},
      {R"({"jsonrpc":"1.0","method":"echo","id":7})",
       R"({"jsonrpc":"2.0","id":7,"error":{"code":-32600,"message":"Invalid Request"}})"},
      {R"({"jsonrpc":"2.0","method":5,"id":8})",
       R"({"jsonrpc":"2.0","id":8,"error":{"code":-32600,"message":"Invalid Request"}})"},
      {R"({"jsonrpc":"2.0","method":"echo","id":{}})",
       R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}})"},
      {"5", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}})"},
      {R"({"jsonrpc":"2.0","method":"echo")",
       R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"},
      {"", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"},
      {"{\"jsonrpc\":\"2.0\",\"method\":\"e\xC3\x28\",\"id\":1}",
       R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"},
      {R"({"jsonrpc":"2.0","method":"echo"})", "(no reply)"},  // a notification
      {R"({"jsonrpc":"2.0","method":"nope"})", "(no reply)"},
      {"[]", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}})"},
      {R"([{"jsonrpc":"2.0","method":"echo","id":1},5,{"jsonrpc":"2.0","method":"echo"}])",
       R"([{"jsonrpc":"2.0","id":1,"result":{"result":{}}},{"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}}])"},
      {R"([{"jsonrpc":"2.0","method":"echo"}])", "(no reply)"},
      {"[1,2,3,4]",
       R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"A batch holds at most 3 requests."}})"},
  };
  for (const Case& c : cases) {
    // Names the failing message in the output, since all rows run inside one test.
    SCOPED_TRACE(c.message);
    EXPECT_EQ(reply(c.message), c.reply);
  }
}

TEST_F(JsonRpcServiceTest, RepliesAboveTheBudgetBecomeErrors) {
  EXPECT_EQ(reply(R"({"jsonrpc":"2.0","method":"big","params":{"size":10},"id":1})"),
            R"({"jsonrpc":"2.0","id":1,"result":{"result":"xxxxxxxxxx"}})");
  // 500 characters exceed the budget, so the result is replaced by error -32001 naming the limit.
  EXPECT_EQ(
      reply(R"({"jsonrpc":"2.0","method":"big","params":{"size":500},"id":2})"),
      R"({"jsonrpc":"2.0","id":2,"error":{"code":-32001,"message":"The reply exceeds 200 bytes."}})");
  // In a batch, the first reply fits, the second does not and the third is not run.
  const std::string batch =
      reply(R"([{"jsonrpc":"2.0","method":"big","params":{"size":100},"id":1},)"
            R"({"jsonrpc":"2.0","method":"big","params":{"size":100},"id":2},)"
            R"({"jsonrpc":"2.0","method":"big","params":{"size":100},"id":3}])");
  // Each 100-character reply is about 147 bytes, so the budget counts the batch as a whole: 147
  // fits, but a second one would pass 200.
  const Json replies = Json::parse(batch);
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0]["result"]["result"].get<std::string>().size(), 100u);
  EXPECT_EQ(replies[1]["error"]["code"], -32001);
  EXPECT_EQ(replies[2]["error"]["code"], -32001);
  // The bound holds only if the replaced items carry the short error and not their oversized
  // result.
  EXPECT_LT(batch.size(), 600u);
}

TEST_F(JsonRpcServiceTest, DeepNestingIsNoCrash) {
  // 200000 unclosed brackets must end in a parse error, not a crash.
  const std::string deep(200000, '[');
  EXPECT_EQ(reply(deep),
            R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})");
  // Closed, the text is valid JSON: a batch of one item that is itself an array. That item is
  // answered in an array with one Invalid Request.
  const std::string closed = deep + std::string(200000, ']');
  EXPECT_EQ(reply(closed),
            R"([{"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}}])");
}

TEST_F(JsonRpcServiceTest, EventsLeaveAsNotificationsWithTheirDataInOrder) {
  // postEvent sends a notification without an id, with the event data as params, through the sink
  // in call order.
  Json data = Json::object();
  data["box"] = "history_enc";
  data["frame"] = Json::object({{"key", 1}, {"value", Json::array({0})}});
  service_.postEvent("ext.quillet_ce.boxEvent", data);
  Json bad = Json::object();
  // A lone 0xFF byte is not UTF-8; the notification still goes out, with U+FFFD (EF BF BD) in its
  // place.
  bad["name"] = "\xFF";
  service_.postEvent("ext.quillet_ce.boxRegistered", bad);
  EXPECT_EQ(
      notifications_,
      (std::vector<std::string>{
          R"({"jsonrpc":"2.0","method":"ext.quillet_ce.boxEvent","params":{"box":"history_enc","frame":{"key":1,"value":[0]}}})",
          "{\"jsonrpc\":\"2.0\",\"method\":\"ext.quillet_ce.boxRegistered\",\"params\":{"
          "\"name\":\"\xEF\xBF\xBD\"}}"}));
}

TEST_F(JsonRpcServiceTest, AMethodNameIsRegisteredOnce) {
  // registerMethod returns false for a name already taken, and the first handler keeps answering,
  // as the echo reply below shows.
  EXPECT_FALSE(service_.registerMethod(
      "echo", [](const Json&) { return ServiceResponse::error(1, "second"); }));
  EXPECT_EQ(reply(R"({"jsonrpc":"2.0","method":"echo","id":1})"),
            R"({"jsonrpc":"2.0","id":1,"result":{"result":{}}})");
}

}  // namespace
}  // namespace vellicor::diagnostics
