/*
 * Ties one engine's lifetime to the runner window. Creation builds the view controller, the
 * plugins and the windows channel in that order, and destruction closes the channel before the
 * engine. Each window message goes first to the plugins' hooks, then to the runner's own cases,
 * then to the base window.
 */
#include "engine_window.h"

#include "engine/platform_plugins.h"
#include "image_dib.h"
#include "runner/common/windows_channel.h"
#include "runner_messages.h"

namespace vellicor::win32 {

EngineWindow::EngineWindow(EngineLibrary& library, EngineProject project)
    : library_(library),
      project_(std::move(project)),
      services_([this] { return windowHandle(); }),
      edgeHost_([this] { return windowHandle(); }),
      edgeMonitor_(edgeHost_) {
  // The edge monitor is constructed from its host, and only afterwards is the host pointed back at
  // it; both the services and the host fetch the window handle lazily.
  edgeHost_.setMonitor(&edgeMonitor_);
}

EngineWindow::~EngineWindow() {
  // Here, not in the base destructor, so WM_DESTROY still reaches this class.
  destroyPopupWindow();
}

bool EngineWindow::onWindowCreated() {
  if (!Win32Window::onWindowCreated()) {
    return false;
  }
  const RECT client = clientRect();
  // The channel is dropped before the controller is replaced, because it sits on the old engine's
  // messenger.
  channel_.reset();
  controller_ = library_.createViewController(client.right - client.left,
                                              client.bottom - client.top, project_);
  // Checking both engine and view keeps the failure rule for any controller, not only ones that
  // fold a missing view into a missing engine.
  if (engine() == nullptr || controller_->view() == nullptr) {
    return false;
  }
  // Plugins register before the channel opens and before the view is attached.
  registerPlugins(*engine());
  channel_ =
      std::make_unique<channel::MethodChannel>(engine()->messenger(), runner::kWindowsChannelName);
  runner::installWindowsChannelHandler(*channel_, services_, edgeMonitor_);
  attachChildView(controller_->view());
  return true;
}

void EngineWindow::onWindowDestroyed() {
  channel_.reset();
  controller_.reset();
  edgeMonitor_.stop();
  releaseImagingFactory();
}

LRESULT EngineWindow::handleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A hook's value ends handling entirely, so neither the cases below nor the base window see the
  // message.
  if (Engine* hosted = engine()) {
    if (std::optional<LRESULT> result =
            hosted->handleTopLevelWindowMessage(window, message, wParam, lParam)) {
      return *result;
    }
  }
  switch (message) {
    case WM_FONTCHANGE:
      if (Engine* hosted = engine()) {
        hosted->reloadSystemFonts();
      }
      break;
    case WM_TIMER:
      if (wParam == runner::kDwellTimerId) {
        POINT cursor{};
        // A failed cursor query passes nullopt rather than a stale position.
        edgeMonitor_.onDwellTimer(GetCursorPos(&cursor)
                                      ? std::optional<runner::Point>({cursor.x, cursor.y})
                                      : std::nullopt);
      }
      break;
    case runner::kInstanceMessage:
      if (wParam == runner::kInstanceShowParam) {
        if (!IsWindowVisible(window)) {
          PostMessageW(window, WM_SHOWWINDOW, TRUE, 0);
        }
      } else if (wParam == runner::kInstanceDestroyParam) {
        DestroyWindow(window);
        // Returns at once because the window is gone, so the base handler is skipped.
        return 0;
      }
      break;
    case runner::kEdgeTriggerMessage:
      // Lets this process take the foreground before the application reacts to the trigger.
      AllowSetForegroundWindow(GetCurrentProcessId());
      if (channel_ != nullptr) {
        runner::sendEdgeTrigger(*channel_, edgeMonitor_.settings().onRight);
      }
      break;
    default:
      break;
  }
  return Win32Window::handleWindowMessage(window, message, wParam, lParam);
}

}  // namespace vellicor::win32
