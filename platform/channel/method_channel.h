#pragma once

#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_call.h"
#include "platform/channel/method_result.h"

#include <functional>
#include <string>

namespace vellicor::channel {

// Handles one incoming call; `result` answers it (see MethodResult).
using MethodCallHandler = std::function<void(const MethodCall& call, MethodResult result)>;
// Receives the other side's answer to an invoked method.
using MethodResponseHandler = std::function<void(MethodResponse response)>;

// A named channel with the standard method codec on a messenger. Every incoming call is
// answered exactly once: by the handler through its MethodResult, with "not implemented"
// when there is no handler or the handler drops the result, and with the error
// "malformed-call" (message: what is wrong) when the bytes do not decode as a call.
// The messenger must outlive the channel; the channel removes its handler when destroyed.
// Runs on the messenger's thread; not thread-safe.
class MethodChannel {
 public:
  MethodChannel(BinaryMessenger& messenger, std::string name);
  ~MethodChannel();
  MethodChannel(const MethodChannel&) = delete;
  MethodChannel& operator=(const MethodChannel&) = delete;

  const std::string& name() const { return name_; }

  // Replaces the handler; an empty handler removes it. A handler that throws leaves its
  // call answered (not implemented, unless it answered first) and the exception propagates
  // to the messenger.
  void setMethodCallHandler(MethodCallHandler handler);

  // Calls `method` on the other side. `onResponse`, when given, receives the answer once;
  // a reply that does not decode arrives as the error "malformed-reply". It may outlive the
  // channel (it holds no reference to it). Throws std::length_error for arguments that the
  // codec cannot encode (a size over 2^32 - 1), before anything is sent.
  void invokeMethod(const std::string& method, EncodableValue arguments = {},
                    MethodResponseHandler onResponse = {});

 private:
  BinaryMessenger& messenger_;
  std::string name_;
  bool hasHandler_ = false;
};

}  // namespace vellicor::channel
