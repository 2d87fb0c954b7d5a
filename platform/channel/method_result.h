#pragma once

#include "platform/channel/binary_messenger.h"
#include "platform/channel/encodable_value.h"

#include <optional>
#include <string>

namespace vellicor::channel {

// The one answer to one incoming method call. The first of success / error / notImplemented
// sends the encoded reply; every later answer is refused (returns false, sends nothing).
// A result destroyed (or overwritten by a move) unanswered answers "not implemented", so a
// call is answered exactly once however the handler leaves. Move-only; to answer after the
// handler returns, move it into a longer-lived owner (a std::shared_ptr fits std::function).
// Answer on the thread the messenger requires.
class MethodResult {
 public:
  explicit MethodResult(BinaryReply reply) : reply_(std::move(reply)) {}
  ~MethodResult();
  MethodResult(MethodResult&& other) noexcept;
  MethodResult& operator=(MethodResult&& other) noexcept;
  MethodResult(const MethodResult&) = delete;
  MethodResult& operator=(const MethodResult&) = delete;

  // A value that cannot be encoded (a size over 2^32 - 1) is answered with the error
  // "encode-failed" instead; the call is answered either way and true returned.
  bool success(const EncodableValue& value = {});
  bool error(const std::string& code, std::optional<std::string> message = std::nullopt,
             const EncodableValue& details = {});
  bool notImplemented();

  // True once answered (also for a moved-from result, which can no longer answer).
  bool answered() const { return !reply_; }

 private:
  bool send(std::vector<std::uint8_t> bytes);

  BinaryReply reply_;  // empty once answered or moved from
};

}  // namespace vellicor::channel
