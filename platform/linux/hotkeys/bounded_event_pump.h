#pragma once

#include <QObject>

#include <functional>

namespace vellicor::platform::linux_desktop {

// Drains an event queue a bounded batch per turn of the event loop. A queue that refills as
// fast as it is read (a flood of key events) must not keep the loop from its other work: after
// `kBatch` events the pump hands the loop back and goes on in a later turn, so posted events,
// signal notifiers and paints always get through. UI thread only.
class BoundedEventPump final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBatch = 32;

  // `handleOne` takes one queued event and handles it; false when the queue was empty.
  explicit BoundedEventPump(std::function<bool()> handleOne, QObject* parent = nullptr);

  // Handles up to kBatch events now; when the batch was full, asks for another turn.
  void pump();
  // Runs pump() in a later turn of the event loop (once, however often it is asked).
  void schedule();

 private:
  std::function<bool()> handleOne_;
  bool scheduled_ = false;
};

}  // namespace vellicor::platform::linux_desktop
