#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace vellicor::state {

// Holds one immutable value and tells its listeners when a new value differs from the
// current one by operator==. UI thread only. Listeners may be added or removed while a
// notification is being delivered; a listener removed meanwhile is not called.
template <typename T>
class Notifier {
 public:
  using Listener = std::function<void(const T&)>;

  // Keeps a listener registered for its lifetime. Must not outlive its notifier.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
      if (this != &other) {
        reset();
        owner_ = std::exchange(other.owner_, nullptr);
        id_ = other.id_;
      }
      return *this;
    }
    ~Subscription() { reset(); }
    void reset() {
      if (owner_ != nullptr) {
        owner_->listeners_.erase(id_);
        owner_ = nullptr;
      }
    }

   private:
    friend class Notifier;
    Subscription(Notifier* owner, std::uint64_t id) : owner_(owner), id_(id) {}
    Notifier* owner_ = nullptr;
    std::uint64_t id_ = 0;
  };

  explicit Notifier(T initial = T{}) : value_(std::move(initial)) {}
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;
  virtual ~Notifier() = default;

  const T& value() const { return value_; }

  // Publishes next when it differs from the current value; returns whether it did.
  bool set(T next) {
    if (next == value_) {
      return false;
    }
    value_ = std::move(next);
    notify();
    return true;
  }

  // The listener is called with every published value, not with the current one.
  [[nodiscard]] Subscription listen(Listener listener) {
    const std::uint64_t id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return Subscription(this, id);
  }

 private:
  void notify() {
    const T current = value_;  // a listener may publish again; each sees its own value
    std::uint64_t last = nextId_;
    for (auto it = listeners_.begin(); it != listeners_.end() && it->first < last;) {
      const std::uint64_t id = it->first;
      Listener copy = it->second;
      copy(current);
      it = listeners_.upper_bound(id);
    }
  }

  T value_;
  std::map<std::uint64_t, Listener> listeners_;
  std::uint64_t nextId_ = 1;
};

}  // namespace vellicor::state
