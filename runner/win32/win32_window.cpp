/*
 * Manages the runner's popup window and the single window class that all Win32Window objects
 * share. The class is registered when a window is first created and unregistered once no object is
 * left alive. The static window procedure ties each HWND to its object through GWLP_USERDATA. The
 * non-client handling turns the WS_THICKFRAME window into a borderless one that can still be
 * resized from bands along its edges.
 */
#include "win32_window.h"

#include "display_dpi.h"
#include "resources/resource_ids.h"
#include "runner/common/window_geometry.h"
#include "runner_messages.h"

#include <windowsx.h>

namespace vellicor::win32 {

namespace {

// This counts objects that have been constructed and not yet destroyed, whether or not they have
// an HWND. The class is unregistered only when the count reaches zero.
int liveWindows = 0;
bool classRegistered = false;

template <typename Function>
Function user32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 == nullptr
             ? nullptr
             : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

bool registerWindowClass(WNDPROC procedure) {
  // Registration happens once per process. If RegisterClassExW fails, the flag stays false, so the
  // next createPopupWindow tries again.
  if (classRegistered) {
    return true;
  }
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The icon is loaded from the executable's own resource IDI_APP_ICON.
  windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
  windowClass.lpszClassName = kWindowClassName;
  classRegistered = RegisterClassExW(&windowClass) != 0;
  return classRegistered;
}

void unregisterWindowClass() {
  // Fails while a window of the class still exists (inside its WM_DESTROY); the class then
  // stays registered until the next try.
  if (classRegistered && UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr))) {
    classRegistered = false;
  }
}

}  // namespace

Win32Window::Win32Window() {
  ++liveWindows;
}

Win32Window::~Win32Window() {
  // Lowered first, so destroying the last window also unregisters the class.
  --liveWindows;
  // Inside the destructor the virtual call reaches only this class's onWindowDestroyed, not a
  // subclass override.
  destroyPopupWindow();
}

int Win32Window::liveWindowCount() {
  return liveWindows;
}
bool Win32Window::windowClassRegistered() {
  return classRegistered;
}

UINT Win32Window::monitorDpi(HMONITOR monitor) {
  return systemMonitorDpi(monitor);
}

bool Win32Window::createPopupWindow(const std::wstring& title, POINT origin, SIZE size) {
  // Any earlier window is destroyed first, so onWindowDestroyed runs even when no window existed
  // yet.
  destroyPopupWindow();
  if (!registerWindowClass(windowProcedure)) {
    return false;
  }
  // The DPI comes from the monitor nearest the unscaled origin, and the scaled bounds follow from
  // that value.
  const UINT dpi = monitorDpi(MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST));
  const runner::ScaledBounds bounds =
      runner::scaleForDpi(runner::Point{origin.x, origin.y}, runner::Size{size.cx, size.cy}, dpi);
  // The insets are computed before creation, so hit tests during creation already see them.
  updateFrameInsets();
  // `this` travels as lpCreateParams. windowProcedure stores it on WM_NCCREATE and sets window_
  // there, before CreateWindowExW returns.
  HWND window = CreateWindowExW(
      kExtendedStyle, kWindowClassName, title.c_str(), kStyle, bounds.origin.x, bounds.origin.y,
      bounds.size.width, bounds.size.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window == nullptr) {
    return false;
  }
  // A layered window is not shown until its attributes are set, and alpha 255 makes it fully
  // opaque.
  SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
  return onWindowCreated();
}

void Win32Window::destroyPopupWindow() {
  onWindowDestroyed();
  if (window_ != nullptr) {
    HWND window = window_;
    // window_ is cleared before DestroyWindow. When WM_DESTROY calls back into this method, it
    // then finds no window and does not destroy it a second time.
    window_ = nullptr;
    DestroyWindow(window);
  }
  if (liveWindows == 0) {
    unregisterWindowClass();
  }
}

RECT Win32Window::clientRect() const {
  RECT rect{};
  if (window_ != nullptr) {
    GetClientRect(window_, &rect);
  }
  return rect;
}

void Win32Window::attachChildView(HWND child) {
  child_ = child;
  // The child is recorded so that WM_SIZE keeps it filling the client area and WM_ACTIVATE gives
  // the focus back to it.
  SetParent(child, window_);
  fillClientWithChild();
  SetFocus(child);
}

void Win32Window::updateFrameInsets() {
  RECT frame{};
  // AdjustWindowRectEx on an empty rectangle gives negative left and top values and positive right
  // and bottom values, each equal to that side's frame thickness for kStyle.
  // frameInsetsFromAdjustedRect turns these into widths for each side.
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExtendedStyle);
  const runner::Insets insets = runner::frameInsetsFromAdjustedRect(
      runner::Rect{frame.left, frame.top, frame.right, frame.bottom});
  frameInsets_ = RECT{insets.left, insets.top, insets.right, insets.bottom};
}

void Win32Window::fillClientWithChild() {
  if (child_ == nullptr) {
    return;
  }
  RECT rect = clientRect();
  MoveWindow(child_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

LRESULT Win32Window::hitTest(HWND window, WPARAM wParam, LPARAM lParam) {
  // lParam holds screen coordinates. GET_X_LPARAM keeps the sign, which matters for monitors to
  // the left of or above the primary one.
  POINT cursor{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(window, &cursor);
  RECT client{};
  GetClientRect(window, &client);
  const runner::HitBand band = runner::hitTestBand(
      runner::Point{cursor.x, cursor.y},
      runner::Rect{client.left, client.top, client.right, client.bottom},
      runner::Insets{frameInsets_.left, frameInsets_.top, frameInsets_.right, frameInsets_.bottom});
  // A band other than none is returned as the hit code. Points outside every band go to default
  // handling.
  return band != runner::HitBand::none ? static_cast<LRESULT>(band)
                                       : DefWindowProcW(window, WM_NCHITTEST, wParam, lParam);
}

LRESULT Win32Window::handleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      // This is cleared first so destroyPopupWindow does not call DestroyWindow on a window that
      // is already being destroyed.
      window_ = nullptr;
      destroyPopupWindow();
      if (quitWhenClosed_) {
        PostQuitMessage(0);
      }
      return 0;
    case WM_NCPAINT:
      // Returning without drawing suppresses the system frame.
      return 0;
    case WM_SIZE:
      fillClientWithChild();
      return 0;
    case WM_ACTIVATE:
      if (child_ != nullptr) {
        SetFocus(child_);
      }
      return 0;
    case WM_NCCALCSIZE: {
      // The client area covers the window but a one-logical-pixel border.
      if (lParam != 0) {
        // When lParam is nonzero, its first rectangle is the proposed window rectangle. Shrinking
        // that by the border on every side leaves a client area covering everything except the
        // border.
        const int border = runner::nonClientBorderForDpi(windowDpi(window));
        RECT* rect = reinterpret_cast<RECT*>(lParam);  // first rectangle of either form
        InflateRect(rect, -border, -border);
      }
      return 0;
    }
    case WM_NCHITTEST:
      return hitTest(window, wParam, lParam);
    case WM_NCACTIVATE:
      // Always drawn active, never repainted.
      return DefWindowProcW(window, WM_NCACTIVATE, TRUE, -1);
    case WM_DPICHANGED: {
      // The insets are recomputed for the new DPI, and lParam carries the window rectangle the
      // system suggests at that DPI.
      updateFrameInsets();
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  // WM_NCCREATE arrives during CreateWindowExW. Messages sent before it find no object pointer and
  // get default handling.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    using EnableScalingFunction = BOOL(WINAPI*)(HWND);
    // EnableNonClientDpiScaling has to be called while WM_NCCREATE is being handled. It is skipped
    // when user32 does not export it.
    if (auto enable = user32Function<EnableScalingFunction>("EnableNonClientDpiScaling")) {
      enable(window);
    }
    self->window_ = window;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    // The object may outlive its window; nothing reaches it after this.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // Every message from WM_NCCREATE up to WM_NCDESTROY goes to the virtual handler, so subclasses
  // see them.
  return self->handleWindowMessage(window, message, wParam, lParam);
}

}  // namespace vellicor::win32
