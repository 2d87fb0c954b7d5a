/*
 * Connects two in-process messengers. send on one Side calls the peer's deliver directly, which
 * looks up the channel's handler and runs it on the sending thread, so an immediate answer arrives
 * before send returns. The pair creates both sides before linking each one to the other.
 */
#include "platform/channel/local_messenger.h"

namespace vellicor::channel {

class LocalMessengerPair::Side : public BinaryMessenger {
 public:
  void connect(Side* peer) { peer_ = peer; }

  void send(const std::string& channel, std::vector<std::uint8_t> message,
            BinaryReply reply) override {
    peer_->deliver(channel, std::move(message), std::move(reply));
  }

  void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override {
    if (handler) {
      handlers_[channel] = std::move(handler);
    } else {
      handlers_.erase(channel);
    }
  }

 private:
  void deliver(const std::string& channel, std::vector<std::uint8_t> message, BinaryReply reply) {
    // An empty reply becomes a no-op, so the no-handler path and every handler can call reply
    // without checking it.
    if (!reply) {
      reply = [](std::vector<std::uint8_t>) {};
    }
    const auto it = handlers_.find(channel);
    if (it == handlers_.end()) {
      reply({});
      return;
    }
    // A copy: the handler may replace or remove itself while it runs.
    BinaryMessageHandler handler = it->second;
    handler(std::move(message), std::move(reply));
  }

  Side* peer_ = nullptr;
  std::map<std::string, BinaryMessageHandler> handlers_;
};

LocalMessengerPair::LocalMessengerPair()
    : first_(std::make_unique<Side>()), second_(std::make_unique<Side>()) {
  first_->connect(second_.get());
  second_->connect(first_.get());
}

LocalMessengerPair::~LocalMessengerPair() = default;

BinaryMessenger& LocalMessengerPair::first() {
  return *first_;
}

BinaryMessenger& LocalMessengerPair::second() {
  return *second_;
}

}  // namespace vellicor::channel
