#pragma once
// Calls "vellicor/windows" methods as the application would, over a messenger pair in this
// process, against the Win32 services of a given window.

#include "platform/channel/local_messenger.h"
#include "platform/channel/method_channel.h"
#include "runner/common/edge_monitor.h"
#include "win32_edge_monitor_host.h"
#include "win32_services.h"

namespace vellicor::win32::test_support {

class WindowsChannelHarness {
 public:
  explicit WindowsChannelHarness(HWND window = nullptr);
  // The reply to one call (answered synchronously by the handler).
  channel::MethodResponse call(const std::string& method, channel::EncodableValue arguments = {});

 private:
  HWND window_;
  Win32NativeServices services_;
  Win32EdgeMonitorHost host_;
  runner::EdgeMonitor monitor_;
  channel::LocalMessengerPair messengers_;
  channel::MethodChannel runnerSide_;
  channel::MethodChannel applicationSide_;
};

}  // namespace vellicor::win32::test_support
