#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "store/inspector/diagnostic_service.h"

namespace vellicor::diagnostics {

using quillet::Json;

// JSON-RPC 2.0 error codes.
namespace rpc_error {
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kReplyTooLarge = quillet::service_error::kReplyTooLarge;
}  // namespace rpc_error

// The diagnostic service as JSON-RPC 2.0 messages, without the transport: handleMessage
// answers one request (or batch) text, and posted events leave through the sink as
// notifications {"jsonrpc":"2.0","method":<event kind>,"params":<event data>}.
//
// A request's "params" must be an object (or absent); methods receive it as it is. Answers
// are bounded: a reply larger than maxReplyBytes is replaced by an error, and a batch stops
// answering with results once its replies have used that budget. Plain C++; event-loop
// thread only. Never throws for bad input.
class JsonRpcService final : public quillet::DiagnosticService {
 public:
  using NotificationSink = std::function<void(const std::string& line)>;
  struct Limits {
    size_t maxReplyBytes = size_t{20} << 20;
    size_t maxBatchSize = 64;
  };

  explicit JsonRpcService(NotificationSink sink = {}) : JsonRpcService(std::move(sink), Limits{}) {}
  JsonRpcService(NotificationSink sink, Limits limits) : sink_(std::move(sink)), limits_(limits) {}

  bool registerMethod(const std::string& name, quillet::ServiceMethod method) override;
  void postEvent(const std::string& kind, const Json& data) override;
  void setNotificationSink(NotificationSink sink) { sink_ = std::move(sink); }

  // The reply to one message (a request or a batch), as compact JSON text without a line
  // break; none when the message holds only notifications.
  std::optional<std::string> handleMessage(std::string_view message);

  // {"jsonrpc":"2.0","id":null,"error":{"code":code,"message":message}}.
  static std::string errorReply(int code, const std::string& message);
  // JSON text; ill-formed UTF-8 in strings is sent as U+FFFD.
  static std::string dump(const Json& json);

 private:
  std::optional<Json> handleRequest(const Json& request);
  Json callMethod(const std::string& name, const Json& params, const Json& id);

  NotificationSink sink_;
  Limits limits_;
  std::map<std::string, quillet::ServiceMethod, std::less<>> methods_;
};

}  // namespace vellicor::diagnostics
