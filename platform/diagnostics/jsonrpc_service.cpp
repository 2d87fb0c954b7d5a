/*
 * Turns one JSON-RPC 2.0 message text into its reply text and routes calls to registered handlers
 * by method name. handleMessage parses the text, then passes a single request or each element of a
 * batch to handleRequest, which checks the envelope and passes valid calls to callMethod for the
 * lookup in methods_. Every reply is dumped to text and measured against maxReplyBytes before it
 * is returned. postEvent builds notifications and hands their text to the sink.
 */
#include "jsonrpc_service.h"

#include <exception>
#include <utility>
#include <vector>

namespace vellicor::diagnostics {

namespace {

// An error reply carrying `id`; callers pass null when the request's id cannot be used.
Json errorObject(const Json& id, int code, const std::string& message) {
  Json error = Json::object();
  error["code"] = code;
  error["message"] = message;
  Json reply = Json::object();
  reply["jsonrpc"] = "2.0";
  reply["id"] = id;
  reply["error"] = std::move(error);
  return reply;
}

// Only a string, number or null id is accepted; any other id makes the request invalid.
bool isValidId(const Json& id) {
  return id.is_string() || id.is_number() || id.is_null();
}

}  // namespace

// Compact output without ASCII escaping; ill-formed UTF-8 is replaced, so dumping does not throw
// on such strings.
std::string JsonRpcService::dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string JsonRpcService::errorReply(int code, const std::string& message) {
  return dump(errorObject(nullptr, code, message));
}

// emplace keeps the first handler for a name; registering the name again returns false and changes
// nothing.
bool JsonRpcService::registerMethod(const std::string& name, quillet::ServiceMethod method) {
  return methods_.emplace(name, std::move(method)).second;
}

void JsonRpcService::postEvent(const std::string& kind, const Json& data) {
  // Without a sink the event is dropped.
  if (!sink_)
    return;
  Json notification = Json::object();
  notification["jsonrpc"] = "2.0";
  notification["method"] = kind;
  notification["params"] = data;
  sink_(dump(notification));
}

std::optional<std::string> JsonRpcService::handleMessage(std::string_view message) {
  // Parsing without exceptions gives a discarded value for ill-formed text, answered with a parse
  // error whose id is null.
  const Json parsed = Json::parse(message.begin(), message.end(), nullptr, false);
  if (parsed.is_discarded())
    return errorReply(rpc_error::kParseError, "Parse error");
  if (!parsed.is_array()) {
    const std::optional<Json> reply = handleRequest(parsed);
    if (!reply)
      return std::nullopt;
    std::string text = dump(*reply);
    if (text.size() > limits_.maxReplyBytes) {
      // The replacement keeps the request's id; every reply made here has an "id" member.
      return dump(
          errorObject(reply->at("id"), rpc_error::kReplyTooLarge,
                      "The reply exceeds " + std::to_string(limits_.maxReplyBytes) + " bytes."));
    }
    return text;
  }
  // An empty batch gets one error object, not an array.
  if (parsed.empty())
    return errorReply(rpc_error::kInvalidRequest, "Invalid Request");
  if (parsed.size() > limits_.maxBatchSize) {
    return errorReply(
        rpc_error::kInvalidRequest,
        "A batch holds at most " + std::to_string(limits_.maxBatchSize) + " requests.");
  }
  // Each reply is measured as it is made; once the budget is spent, the rest get a short error.
  std::string text = "[";
  size_t answered = 0;
  for (const Json& request : parsed) {
    std::optional<Json> reply;
    // Once the text is over budget, the remaining requests are not run at all: notifications
    // (objects without "id") get nothing, the others a short error with their id when it is valid,
    // else null.
    if (text.size() > limits_.maxReplyBytes) {
      if (request.is_object() && !request.contains("id"))
        continue;
      const Json id = request.is_object() && isValidId(request["id"]) ? request["id"] : Json();
      reply = errorObject(
          id, rpc_error::kReplyTooLarge,
          "The replies of this batch exceed " + std::to_string(limits_.maxReplyBytes) + " bytes.");
    } else {
      reply = handleRequest(request);
    }
    if (!reply)
      continue;
    std::string item = dump(*reply);
    // A reply that would push the text over the budget is replaced by the short error, which is
    // appended whatever its own size and so usually marks the budget as spent for the rest.
    if (text.size() + item.size() > limits_.maxReplyBytes) {
      item = dump(errorObject(
          reply->at("id"), rpc_error::kReplyTooLarge,
          "The replies of this batch exceed " + std::to_string(limits_.maxReplyBytes) + " bytes."));
    }
    // A comma goes before every item but the first; answered counts the items written.
    if (answered++ > 0)
      text += ',';
    text += item;
  }
  // A batch of notifications only gets no reply at all.
  if (answered == 0)
    return std::nullopt;
  text += ']';
  return text;
}

std::optional<Json> JsonRpcService::handleRequest(const Json& request) {
  // A non-object, or an object with an unusable id, is answered with a null id.
  if (!request.is_object())
    return errorObject(nullptr, rpc_error::kInvalidRequest, "Invalid Request");
  const auto idIt = request.find("id");
  const bool notification = idIt == request.end();
  if (!notification && !isValidId(*idIt))
    return errorObject(nullptr, rpc_error::kInvalidRequest, "Invalid Request");
  // A notification is still checked and run; only its reply, error or not, is discarded.
  const Json id = notification ? Json() : *idIt;

  const auto version = request.find("jsonrpc");
  const auto method = request.find("method");
  const auto params = request.find("params");
  Json reply;
  if (version == request.end() || *version != "2.0" || method == request.end() ||
      !method->is_string() ||
      (params != request.end() && !params->is_object() && !params->is_array())) {
    reply = errorObject(id, rpc_error::kInvalidRequest, "Invalid Request");
  } else if (params != request.end() && params->is_array()) {
    // Array params are refused, since methods take named parameters.
    reply = errorObject(id, rpc_error::kInvalidParams, "Invalid params: pass named parameters.");
  } else {
    // Absent params reach the method as an empty object.
    reply = callMethod(method->get_ref<const std::string&>(),
                       params == request.end() ? Json::object() : *params, id);
  }
  if (notification)
    return std::nullopt;
  return reply;
}

Json JsonRpcService::callMethod(const std::string& name, const Json& params, const Json& id) {
  const auto it = methods_.find(name);
  if (it == methods_.end())
    return errorObject(id, rpc_error::kMethodNotFound, "Method not found");
  quillet::ServiceResponse response;
  // Only exceptions derived from std::exception are turned into an internal error carrying their
  // message.
  try {
    response = it->second(params);
  } catch (const std::exception& e) {
    return errorObject(id, rpc_error::kInternalError, std::string("Internal error: ") + e.what());
  }
  if (response.isError())
    return errorObject(id, response.errorCode, response.errorMessage);
  Json reply = Json::object();
  reply["jsonrpc"] = "2.0";
  reply["id"] = id;
  reply["result"] = std::move(*response.result);
  return reply;
}

}  // namespace vellicor::diagnostics
