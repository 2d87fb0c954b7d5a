#include "tests/channel_call.h"

#include "runner/common/runner_messages.h"
#include "runner/common/windows_channel.h"

namespace vellicor::win32::test_support {

WindowsChannelHarness::WindowsChannelHarness(HWND window)
    : window_(window),
      services_([this] { return window_; }),
      host_([this] { return window_; }),
      monitor_(host_),
      runnerSide_(messengers_.first(), runner::kWindowsChannelName),
      applicationSide_(messengers_.second(), runner::kWindowsChannelName) {
  host_.setMonitor(&monitor_);
  runner::installWindowsChannelHandler(runnerSide_, services_, monitor_);
}

channel::MethodResponse WindowsChannelHarness::call(const std::string& method,
                                                    channel::EncodableValue arguments) {
  channel::MethodResponse response = channel::MethodResponse::failure({"no-reply", {}, {}});
  applicationSide_.invokeMethod(
      method, std::move(arguments),
      [&response](channel::MethodResponse r) { response = std::move(r); });
  return response;
}

}  // namespace vellicor::win32::test_support
