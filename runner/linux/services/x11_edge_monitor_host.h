#pragma once

#include "runner/common/edge_monitor_host.h"
#include "x11/pointer_poller.h"
#include "x11/x11_connection.h"

#include <QTimer>

#include <functional>

namespace vellicor::runner::x11 {

// The edge monitor's platform on X11: a monotonic millisecond tick, the primary screen in
// native pixels, a single-shot QTimer as the dwell timer, a 16 ms pointer poll as the mouse
// hook (positions relative to the primary screen's top-left), and the trigger posted to the
// event loop (the runner then sends "edgeTrigger"), as PostMessageW queues it on Windows.
// UI thread only; `x11` must outlive the host.
class X11EdgeMonitorHost : public EdgeMonitorHost {
 public:
  struct Callbacks {
    std::function<void(Point)> pointerMoved;                 // -> EdgeMonitor::edgeStep
    std::function<void(std::optional<Point>)> dwellExpired;  // -> EdgeMonitor::onDwellTimer
    std::function<void()> triggerPosted;                     // -> sendEdgeTrigger, later
  };

  explicit X11EdgeMonitorHost(const X11Connection& x11);
  X11EdgeMonitorHost(const X11EdgeMonitorHost&) = delete;
  X11EdgeMonitorHost& operator=(const X11EdgeMonitorHost&) = delete;

  // Set once before the monitor starts.
  void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }

  std::uint32_t tickCount() override;
  Size primaryScreenSize() override;
  bool startDwellTimer(std::uint32_t ms) override;
  void stopDwellTimer() override;
  void postEdgeTrigger() override;
  bool installMouseHook() override;
  void removeMouseHook() override;

 private:
  std::optional<Point> cursor() const;

  const X11Connection& x11_;
  Callbacks callbacks_;
  QTimer dwellTimer_;
  PointerPoller poller_;
};

}  // namespace vellicor::runner::x11
