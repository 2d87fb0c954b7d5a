#pragma once

#include "platform/channel/encodable_value.h"

#include <optional>
#include <string>

namespace vellicor::channel {

// A method name plus one argument value (a map of named arguments, or null for none).
struct MethodCall {
  std::string method;
  EncodableValue arguments;

  friend bool operator==(const MethodCall&, const MethodCall&) = default;
};

// The error reply: a code, an optional message and optional details.
struct MethodError {
  std::string code;
  std::optional<std::string> message;
  EncodableValue details;

  friend bool operator==(const MethodError&, const MethodError&) = default;
};

// What the other side answered to a call: a success value (null for "no value"), an error,
// or "not implemented" (no handler, an unknown method, or a reply dropped unanswered).
struct MethodResponse {
  enum class Kind { success, error, notImplemented };

  Kind kind = Kind::notImplemented;
  EncodableValue value;  // success only
  MethodError error;     // error only

  static MethodResponse success(EncodableValue value) {
    return {Kind::success, std::move(value), {}};
  }
  static MethodResponse failure(MethodError error) { return {Kind::error, {}, std::move(error)}; }
  static MethodResponse notImplemented() { return {}; }

  bool isSuccess() const { return kind == Kind::success; }
  bool isError() const { return kind == Kind::error; }
  bool isNotImplemented() const { return kind == Kind::notImplemented; }

  friend bool operator==(const MethodResponse&, const MethodResponse&) = default;
};

}  // namespace vellicor::channel
