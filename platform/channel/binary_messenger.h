#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vellicor::channel {

// Answers one incoming message. Calling it more than once is the caller's fault; MethodResult
// makes sure the channel layer calls it exactly once.
using BinaryReply = std::function<void(std::vector<std::uint8_t> reply)>;

// Receives one message on a channel and the function that answers it.
using BinaryMessageHandler =
    std::function<void(std::vector<std::uint8_t> message, BinaryReply reply)>;

// Moves encoded messages between the two sides of named channels. The platform provides it
// (the engine's messenger on Windows, LocalMessengerPair in one process). Implementations
// decide the thread on which handlers and replies run and document it; the channel layer
// adds no locking.
class BinaryMessenger {
 public:
  virtual ~BinaryMessenger() = default;

  // Sends `message` to the other side's handler of `channel`. `reply`, when given, is called
  // at most once with the answer; empty answer bytes mean that no handler took the message.
  virtual void send(const std::string& channel, std::vector<std::uint8_t> message,
                    BinaryReply reply) = 0;

  // Installs the handler of this side for `channel`, replacing any earlier one; an empty
  // handler removes it. Messages that arrive without a handler are answered with no bytes.
  // May be called from inside a running handler (the running call completes normally).
  virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

}  // namespace vellicor::channel
