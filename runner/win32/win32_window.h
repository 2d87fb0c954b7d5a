#pragma once
// The runner's top-level window: a borderless, resizable, topmost tool window that is created
// hidden, resizes from a band of the frame width inside every edge and hosts one child view
// that fills its client area. UI thread only.

#include <windows.h>

#include <string>

namespace vellicor::win32 {

class Win32Window {
 public:
  static constexpr DWORD kStyle = WS_POPUP | WS_THICKFRAME;
  static constexpr DWORD kExtendedStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Destroys any window this object has, registers the window class on first use and creates
  // the window hidden at origin and size (logical pixels) scaled by the DPI of the monitor
  // nearest to origin, truncated to whole pixels. False when CreateWindowExW fails; otherwise
  // the window is made opaque-layered and the result of onWindowCreated is returned (the window
  // then stays, also when that is false).
  bool createPopupWindow(const std::wstring& title, POINT origin, SIZE size);

  // Runs onWindowCreated's counterpart onWindowDestroyed, destroys the window if there is one,
  // and unregisters the window class when no Win32Window object is left alive.
  void destroyPopupWindow();

  HWND windowHandle() const { return window_; }
  RECT clientRect() const;
  // The sizing frame's width on each side in physical pixels, all four positive.
  RECT frameInsets() const { return frameInsets_; }

  // Makes child a child of this window filling the client area, and gives it the focus.
  void attachChildView(HWND child);

  // When set, destruction of the window posts the quit message that ends the message loop.
  void setQuitWhenClosed(bool quit) { quitWhenClosed_ = quit; }

  // Process-wide, for tests: live Win32Window objects and whether the class is registered.
  static int liveWindowCount();
  static bool windowClassRegistered();

 protected:
  virtual LRESULT handleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual bool onWindowCreated() { return true; }
  virtual void onWindowDestroyed() {}

  // The DPI of a monitor as the host reports it; the base asks the system.
  virtual UINT monitorDpi(HMONITOR monitor);

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void updateFrameInsets();
  void fillClientWithChild();
  LRESULT hitTest(HWND window, WPARAM wParam, LPARAM lParam);

  bool quitWhenClosed_ = false;
  HWND window_ = nullptr;
  HWND child_ = nullptr;
  RECT frameInsets_{};
};

}  // namespace vellicor::win32
