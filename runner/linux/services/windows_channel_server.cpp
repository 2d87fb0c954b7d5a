/*
 * Wires the X11 edge host's pointer, dwell and trigger events into the edge monitor and the
 * monitor's trigger back onto the method channel. It then installs the shared call handler over
 * the native services.
 */
#include "services/windows_channel_server.h"

#include "runner/common/runner_messages.h"
#include "runner/common/windows_channel.h"

namespace vellicor::runner::x11 {

WindowsChannelServer::WindowsChannelServer(const X11Connection& x11, PopupWindow& window,
                                           channel::BinaryMessenger& runnerSide)
    : services_(x11, window),
      edgeHost_(x11),
      edgeMonitor_(edgeHost_),
      channel_(runnerSide, kWindowsChannelName) {
  // The callbacks capture this, and all members are built by now; they must be in place before the
  // handler can start the monitor.
  edgeHost_.setCallbacks({
      .pointerMoved = [this](Point point) { edgeMonitor_.edgeStep(point.x, point.y); },
      .dwellExpired = [this](std::optional<Point> cursor) { edgeMonitor_.onDwellTimer(cursor); },
      .triggerPosted = [this] { sendEdgeTrigger(channel_, edgeMonitor_.settings().onRight); },
  });
  installWindowsChannelHandler(channel_, services_, edgeMonitor_);
}

WindowsChannelServer::~WindowsChannelServer() {
  // The handler is cleared before the monitor stops, so later calls no longer reach services_ or
  // edgeMonitor_.
  channel_.setMethodCallHandler({});
  edgeMonitor_.stop();
}

}  // namespace vellicor::runner::x11
