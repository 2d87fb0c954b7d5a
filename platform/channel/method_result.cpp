/*
 * Enforces one answer per incoming call. Each answering method checks answered(), encodes its
 * envelope and hands the bytes to send, which empties reply_ before invoking it. The destructor
 * and move assignment fall back to notImplemented, which does nothing once the result is answered.
 */
#include "platform/channel/method_result.h"

#include "platform/channel/standard_method_codec.h"

#include <stdexcept>

namespace vellicor::channel {

MethodResult::~MethodResult() {
  notImplemented();
}

MethodResult::MethodResult(MethodResult&& other) noexcept : reply_(std::move(other.reply_)) {
  // A moved-from std::function is valid but unspecified, so it is emptied explicitly to make the
  // source count as answered.
  other.reply_ = nullptr;
}

MethodResult& MethodResult::operator=(MethodResult&& other) noexcept {
  if (this != &other) {
    // The call this result still holds is answered before it is replaced.
    notImplemented();
    reply_ = std::move(other.reply_);
    other.reply_ = nullptr;
  }
  return *this;
}

bool MethodResult::send(std::vector<std::uint8_t> bytes) {
  if (!reply_) {
    return false;
  }
  // Cleared before the call, so an answer given from inside the reply is refused too.
  BinaryReply reply = std::move(reply_);
  reply_ = nullptr;
  reply(std::move(bytes));
  return true;
}

bool MethodResult::success(const EncodableValue& value) {
  if (answered()) {
    return false;
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes = StandardMethodCodec::encodeSuccessEnvelope(value);
  } catch (const std::length_error& e) {
    bytes = StandardMethodCodec::encodeErrorEnvelope({"encode-failed", e.what(), {}});
  }
  return send(std::move(bytes));
}

bool MethodResult::error(const std::string& code, std::optional<std::string> message,
                         const EncodableValue& details) {
  if (answered()) {
    return false;
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes = StandardMethodCodec::encodeErrorEnvelope({code, std::move(message), details});
  } catch (const std::length_error& e) {
    bytes = StandardMethodCodec::encodeErrorEnvelope({"encode-failed", e.what(), {}});
  }
  return send(std::move(bytes));
}

bool MethodResult::notImplemented() {
  return send(StandardMethodCodec::encodeNotImplemented());
}

}  // namespace vellicor::channel
