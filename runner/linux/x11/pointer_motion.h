#pragma once

#include "x11/x11_connection.h"

#include <QPoint>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace vellicor::runner::x11 {

// Follows the pointer by the server's events instead of asking for it: XInput 2 raw motion
// of every master pointer, selected on the root window of a connection of its own. The
// server sends nothing while the pointer rests, so an idle desktop costs no wake-up. After
// each batch of motion events the position is read once and reported when it changed,
// relative to the primary screen's top-left (as PointerPoller reports it). UI thread only.
class PointerMotion {
 public:
  // Null when the display has no XInput 2.2 (the caller then polls).
  static std::unique_ptr<PointerMotion> create(std::function<void(QPoint)> onMove);
  ~PointerMotion();
  PointerMotion(const PointerMotion&) = delete;
  PointerMotion& operator=(const PointerMotion&) = delete;

  // Starts following; the current position is reported from the event loop, as the first
  // move. False when the pointer cannot be read (nothing is started then).
  bool start();
  void stop();
  bool running() const { return running_; }

 private:
  PointerMotion(std::unique_ptr<X11Connection> x11, int opcode, std::function<void(QPoint)> onMove);
  void readEvents();
  void report();

  std::unique_ptr<X11Connection> x11_;
  int opcode_ = 0;
  std::function<void(QPoint)> onMove_;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool running_ = false;
  bool hasLast_ = false;
  QPoint last_;
  unsigned generation_ = 0;  // tells the start's first report from one of an earlier start
};

}  // namespace vellicor::runner::x11
