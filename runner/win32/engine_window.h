#pragma once
// The runner window that hosts the engine: it creates the engine's view controller when the
// window is created, registers the platform plugins, opens the channel "vellicor/windows" and
// turns the runner's private messages, the dwell timer and the edge trigger into actions.
// UI thread only.

#include "engine/engine.h"
#include "platform/channel/method_channel.h"
#include "runner/common/edge_monitor.h"
#include "win32_edge_monitor_host.h"
#include "win32_services.h"
#include "win32_window.h"

#include <memory>

namespace vellicor::win32 {

class EngineWindow : public Win32Window {
 public:
  // library must outlive the window.
  EngineWindow(EngineLibrary& library, EngineProject project);
  ~EngineWindow() override;

  // None before onWindowCreated and after the window was destroyed.
  ViewController* viewController() const { return controller_.get(); }
  // The channel "vellicor/windows"; none while there is no engine.
  channel::MethodChannel* windowsChannel() const { return channel_.get(); }
  const runner::EdgeMonitor& edgeMonitor() const { return edgeMonitor_; }

 protected:
  LRESULT handleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Creates the view controller at the client size, registers the plugins, opens the channel
  // and attaches the view. False when the engine or its view cannot be created.
  bool onWindowCreated() override;
  // Closes the channel and the engine (channel first: it lives on the engine's messenger),
  // stops the edge monitor and releases the imaging factory. Safe to run more than once.
  void onWindowDestroyed() override;
  UINT monitorDpi(HMONITOR monitor) override { return library_.dpiForMonitor(monitor); }

 private:
  Engine* engine() const { return controller_ ? controller_->engine() : nullptr; }

  EngineLibrary& library_;
  EngineProject project_;
  std::unique_ptr<ViewController> controller_;
  std::unique_ptr<channel::MethodChannel> channel_;
  Win32NativeServices services_;
  Win32EdgeMonitorHost edgeHost_;
  runner::EdgeMonitor edgeMonitor_;
};

}  // namespace vellicor::win32
