/*
 * Implements the edge monitor's host on X11. Pointer positions from either the XInput 2 motion
 * source or the poller go to the one pointerMoved callback. A precise single-shot QTimer is the
 * dwell timer, and triggers are queued onto the event loop. Callbacks are looked up at each event,
 * so setting them after construction works.
 */
#include "services/x11_edge_monitor_host.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>

namespace vellicor::runner::x11 {

X11EdgeMonitorHost::X11EdgeMonitorHost(const X11Connection& x11)
    : x11_(x11), poller_(x11, [this](QPoint position) {
        if (callbacks_.pointerMoved) {
          callbacks_.pointerMoved(Point{position.x(), position.y()});
        }
      }) {
  // create may return null; installMouseHook then starts the poller instead.
  motion_ = PointerMotion::create([this](QPoint position) {
    if (callbacks_.pointerMoved) {
      callbacks_.pointerMoved(Point{position.x(), position.y()});
    }
  });
  dwellTimer_.setSingleShot(true);
  dwellTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&dwellTimer_, &QTimer::timeout, [this] {
    if (callbacks_.dwellExpired) {
      callbacks_.dwellExpired(cursor());
    }
  });
}

std::uint32_t X11EdgeMonitorHost::tickCount() {
  // Milliseconds of the monotonic clock (time since boot), wrapping at 2^32 like GetTickCount;
  // the monitor compares unsigned differences. Not counted from the runner's start, which
  // would hold back the first trigger for one cool-down.
  const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits. For example, 4,294,967,396 ms since boot becomes 100.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

Size X11EdgeMonitorHost::primaryScreenSize() {
  const QRect screen = primaryScreenNativeGeometry();
  return Size{screen.width(), screen.height()};
}

bool X11EdgeMonitorHost::startDwellTimer(std::uint32_t ms) {
  // QTimer::start takes an int, so any longer delay is clamped to 2^31−1 ms.
  dwellTimer_.start(static_cast<int>(std::min<std::uint32_t>(ms, 0x7fffffff)));
  return true;
}

void X11EdgeMonitorHost::stopDwellTimer() {
  dwellTimer_.stop();
}

void X11EdgeMonitorHost::postEdgeTrigger() {
  // The call is queued rather than made directly, so the trigger callback runs from the event loop
  // after the current edge step has returned.
  QMetaObject::invokeMethod(
      &dwellTimer_,
      [this] {
        if (callbacks_.triggerPosted) {
          callbacks_.triggerPosted();
        }
      },
      Qt::QueuedConnection);
}

bool X11EdgeMonitorHost::installMouseHook() {
  return motion_ ? motion_->start() : poller_.start();
}

void X11EdgeMonitorHost::removeMouseHook() {
  if (motion_) {
    motion_->stop();
  }
  poller_.stop();
}

std::optional<Point> X11EdgeMonitorHost::cursor() const {
  const auto position = pointerPosition(x11_);
  if (!position) {
    return std::nullopt;
  }
  // Root coordinates are shifted to the primary screen's origin. For example, a pointer at (2000,
  // 300) with the screen at (1920, 0) gives (80, 300).
  const QPoint relative = *position - primaryScreenNativeGeometry().topLeft();
  return Point{relative.x(), relative.y()};
}

}  // namespace vellicor::runner::x11
