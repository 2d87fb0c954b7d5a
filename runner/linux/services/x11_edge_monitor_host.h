#pragma once

#include "runner/common/edge_monitor_host.h"
#include "x11/pointer_motion.h"
#include "x11/pointer_poller.h"
#include "x11/x11_connection.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace vellicor::runner::x11 {

// The edge monitor's platform on X11: a monotonic millisecond tick, the primary screen in
// native pixels, a single-shot QTimer as the dwell timer, the pointer's XInput 2 motion events
// as the mouse hook (a 16 ms poll where the server lacks them; positions relative to the
// primary screen's top-left), and the trigger posted to the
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
  // Null without XInput 2: then the poller stands in.
  std::unique_ptr<PointerMotion> motion_;
  PointerPoller poller_;
};

}  // namespace vellicor::runner::x11
