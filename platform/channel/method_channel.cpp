/*
 * Bridges method calls and the byte messenger. setMethodCallHandler installs a messenger handler
 * that wraps each reply in a MethodResult, decodes the call and hands both to the method handler.
 * invokeMethod encodes a call and decodes the reply bytes for onResponse. hasHandler_ records
 * whether this channel installed a handler.
 */
#include "platform/channel/method_channel.h"

#include "platform/channel/standard_method_codec.h"

namespace vellicor::channel {

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

MethodChannel::~MethodChannel() {
  // Only a channel that installed a handler clears the name, so one that never did leaves another
  // object's handler in place.
  if (hasHandler_) {
    messenger_.setMessageHandler(name_, nullptr);
  }
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
  if (!handler) {
    messenger_.setMessageHandler(name_, nullptr);
    hasHandler_ = false;
    return;
  }
  messenger_.setMessageHandler(
      name_, [handler = std::move(handler)](std::vector<std::uint8_t> message, BinaryReply reply) {
        // Built before decoding, so a malformed call or a handler that throws is still answered by
        // the result's destructor.
        MethodResult result(std::move(reply));
        auto call = StandardMethodCodec::decodeMethodCall(message);
        if (!call) {
          result.error("malformed-call", call.error());
          return;
        }
        handler(call.value(), std::move(result));
      });
  hasHandler_ = true;
}

void MethodChannel::invokeMethod(const std::string& method, EncodableValue arguments,
                                 MethodResponseHandler onResponse) {
  auto message = StandardMethodCodec::encodeMethodCall({method, std::move(arguments)});
  // Without onResponse the reply stays empty and the message is sent with no reply function.
  BinaryReply reply;
  if (onResponse) {
    reply = [onResponse = std::move(onResponse)](std::vector<std::uint8_t> bytes) {
      auto response = StandardMethodCodec::decodeResponse(bytes);
      if (!response) {
        onResponse(MethodResponse::failure({"malformed-reply", response.error(), {}}));
        return;
      }
      onResponse(std::move(response).value());
    };
  }
  messenger_.send(name_, std::move(message), std::move(reply));
}

}  // namespace vellicor::channel
