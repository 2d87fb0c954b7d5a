#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quillet {

// JSON with members kept in the order they were added (wire objects have a fixed order).
using Json = nlohmann::ordered_json;

// Error codes of a service method's answer (the JSON-RPC 2.0 ranges).
namespace service_error {
inline constexpr int kInvalidParams = -32602;
// The method ran and failed (a closed box, a value no adapter can encode).
inline constexpr int kExtensionError = -32000;
// The answer would be larger than the service sends in one reply.
inline constexpr int kReplyTooLarge = -32001;
}  // namespace service_error

// What a service method answers: a result (the JSON object sent to the tool) or an error.
struct ServiceResponse {
  std::optional<Json> result;
  int errorCode = 0;
  std::string errorMessage;

  static ServiceResponse success(Json result) { return {std::move(result), 0, {}}; }
  static ServiceResponse error(int code, std::string message) {
    return {std::nullopt, code, std::move(message)};
  }
  bool isError() const { return !result.has_value(); }
};

// A service method: receives the call's parameters (a JSON object, empty when the call has
// none) and answers synchronously.
using ServiceMethod = std::function<ServiceResponse(const Json& params)>;

// The program's diagnostic service, through which a developer tool attached to the running
// program calls registered methods and receives posted events. Used on the event-loop thread
// only. A build without such a service has no implementation, and nothing registers.
class DiagnosticService {
 public:
  virtual ~DiagnosticService() = default;
  // Registers a method under its full name; false (nothing changes) when the name is taken.
  virtual bool registerMethod(const std::string& name, ServiceMethod method) = 0;
  // Delivers an event of that kind with its data (a JSON object) to every attached tool.
  virtual void postEvent(const std::string& kind, const Json& data) = 0;
};

}  // namespace quillet
