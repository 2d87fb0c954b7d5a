#pragma once

#include "platform/channel/binary_messenger.h"

#include <map>
#include <memory>

namespace vellicor::channel {

// Two connected messengers in one process: what one side sends reaches the other side's
// handler synchronously, on the sending thread, before send() returns; so does a reply
// given at once. A reply given later runs on the thread that gives it. Not thread-safe:
// use both sides from one thread. The reply functions stay valid after the pair is gone.
class LocalMessengerPair {
 public:
  LocalMessengerPair();
  ~LocalMessengerPair();
  LocalMessengerPair(const LocalMessengerPair&) = delete;
  LocalMessengerPair& operator=(const LocalMessengerPair&) = delete;

  BinaryMessenger& first();
  BinaryMessenger& second();

 private:
  class Side;
  std::unique_ptr<Side> first_;
  std::unique_ptr<Side> second_;
};

}  // namespace vellicor::channel
