#pragma once

#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_channel.h"
#include "runner/common/edge_monitor.h"
#include "services/x11_edge_monitor_host.h"
#include "services/x11_native_services.h"

namespace vellicor::runner::x11 {

// Serves the channel "vellicor/windows" on the runner's side of a messenger: every call goes
// to handleWindowsChannelCall over the X11 services, and the edge monitor's trigger comes back
// as the call "edgeTrigger" {"onRight": bool}. Destroying the server stops the edge monitor
// and removes the handler (what the window's destruction does on Windows). `x11`, the window
// and the messenger must outlive the server. UI thread only.
class WindowsChannelServer {
 public:
  WindowsChannelServer(const X11Connection& x11, PopupWindow& window,
                       channel::BinaryMessenger& runnerSide);
  ~WindowsChannelServer();
  WindowsChannelServer(const WindowsChannelServer&) = delete;
  WindowsChannelServer& operator=(const WindowsChannelServer&) = delete;

  EdgeMonitor& edgeMonitor() { return edgeMonitor_; }

 private:
  X11NativeServices services_;
  X11EdgeMonitorHost edgeHost_;
  EdgeMonitor edgeMonitor_;
  channel::MethodChannel channel_;
};

}  // namespace vellicor::runner::x11
