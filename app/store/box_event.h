#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "store/value.h"

namespace quillet {

// One change of a box's in-memory state. Equal when keys and values are equal.
struct BoxEvent {
  Key key;
  Value value;
  bool deleted = false;
  bool operator==(const BoxEvent& other) const { return key == other.key && value == other.value; }
};

using BoxListener = std::function<void(const BoxEvent&)>;

// Broadcasts events to whoever listens when they are delivered; nothing is kept for later
// listeners. Events raised during an operation are queued and delivered by flush(), after
// the operation has changed memory (and, for writes, after the file write has finished).
class BoxEventNotifier {
 public:
  class Subscription {
   public:
    Subscription() = default;
    Subscription(std::weak_ptr<BoxEventNotifier> notifier, size_t id)
        : notifier_(std::move(notifier)), id_(id) {}
    ~Subscription() { cancel(); }
    Subscription(Subscription&& other) noexcept
        : notifier_(std::move(other.notifier_)), id_(other.id_) {}
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    void cancel();

   private:
    std::weak_ptr<BoxEventNotifier> notifier_;
    size_t id_ = 0;
  };

  static Subscription listen(const std::shared_ptr<BoxEventNotifier>& notifier,
                             BoxListener listener);
  void publish(BoxEvent event);
  void flush();
  // Drops queued events and listeners; later events are dropped.
  void close();

 private:
  std::vector<std::pair<size_t, BoxListener>> listeners_;
  std::vector<BoxEvent> queued_;
  size_t nextId_ = 1;
  bool closed_ = false;
};

}  // namespace quillet
