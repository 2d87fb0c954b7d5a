#pragma once

#include "x11/x11_connection.h"

#include <QRect>
#include <QTimer>

#include <functional>
#include <optional>

namespace vellicor::runner::x11 {

// The primary screen's rectangle in native (physical) pixels of the X screen. The toolkit keeps
// a screen's native top-left and scales only its size by the device pixel ratio.
QRect primaryScreenNativeGeometry();

// The pointer position in root coordinates (physical pixels); none when it cannot be read.
std::optional<QPoint> pointerPosition(const X11Connection& x11);

// Stands in for a system-wide mouse hook: while running, reads the pointer every 16 ms and
// reports each new position, relative to the primary screen's top-left (so the primary screen
// spans 0 ... width - 1 as on Windows; positions on other screens can be negative or beyond).
// UI thread only; `x11` must outlive the poller.
class PointerPoller {
 public:
  static constexpr int kIntervalMs = 16;

  PointerPoller(const X11Connection& x11, std::function<void(QPoint)> onMove);
  PointerPoller(const PointerPoller&) = delete;
  PointerPoller& operator=(const PointerPoller&) = delete;

  // Starts polling; the first poll reports the current position. False when the pointer
  // cannot be read (nothing is started then).
  bool start();
  void stop();
  bool running() const { return timer_.isActive(); }

 private:
  void poll();

  const X11Connection& x11_;
  std::function<void(QPoint)> onMove_;
  QTimer timer_;
  std::optional<QPoint> last_;
};

}  // namespace vellicor::runner::x11
