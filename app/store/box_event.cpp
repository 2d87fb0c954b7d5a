/*
 * Subscriptions hold a weak pointer to the notifier and their id; cancelling erases the listener
 * with that id. publish queues events only while the notifier is open and has listeners. flush
 * delivers them in order, and close drops everything.
 */
#include "store/box_event.h"

namespace quillet {

BoxEventNotifier::Subscription& BoxEventNotifier::Subscription::operator=(
    Subscription&& other) noexcept {
  // The subscription this one held is cancelled before the other's is taken over.
  if (this != &other) {
    cancel();
    notifier_ = std::move(other.notifier_);
    id_ = other.id_;
  }
  return *this;
}

void BoxEventNotifier::Subscription::cancel() {
  if (auto notifier = notifier_.lock()) {
    std::erase_if(notifier->listeners_, [&](const auto& entry) { return entry.first == id_; });
  }
  notifier_.reset();
}

BoxEventNotifier::Subscription BoxEventNotifier::listen(
    const std::shared_ptr<BoxEventNotifier>& notifier, BoxListener listener) {
  // An id is used up even when closed; the returned subscription then removes nothing.
  const size_t id = notifier->nextId_++;
  if (!notifier->closed_)
    notifier->listeners_.emplace_back(id, std::move(listener));
  return Subscription(notifier, id);
}

void BoxEventNotifier::publish(BoxEvent event) {
  if (!closed_ && !listeners_.empty())
    queued_.push_back(std::move(event));
}

void BoxEventNotifier::flush() {
  std::vector<BoxEvent> events;
  // Swapping lets events published by a listener wait for the next flush rather than join this
  // loop.
  events.swap(queued_);
  for (const auto& event : events) {
    // A copy, so a listener may cancel its subscription while it is called.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
      listener(event);
  }
}

void BoxEventNotifier::close() {
  closed_ = true;
  queued_.clear();
  listeners_.clear();
}

}  // namespace quillet
