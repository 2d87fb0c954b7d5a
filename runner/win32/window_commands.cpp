/*
 * Thin wrappers over the Win32 and DWM calls used on the runner window. Each one turns a null
 * window or a failed call into false or none. The exception is showActivate: it answers false only
 * for a null window, and otherwise reports true however the foreground hand-over turns out.
 */
#include "window_commands.h"

#include <dwmapi.h>

namespace vellicor::win32 {

namespace {

// Missing from the mingw-w64 headers.
constexpr DWORD kDwmBorderColorAttribute = 34;

}  // namespace

std::optional<RECT> windowRect(HWND window) {
  RECT rect{};
  // GetWindowRect gives screen coordinates for the whole window rectangle.
  if (window == nullptr || !GetWindowRect(window, &rect)) {
    return std::nullopt;
  }
  return rect;
}

std::optional<RECT> extendedFrameBounds(HWND window) {
  RECT rect{};
  // The extended frame bounds come from DWM and leave out the drop shadow.
  if (window == nullptr ||
      FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &rect, sizeof(rect)))) {
    return std::nullopt;
  }
  return rect;
}

bool moveWindowActivating(HWND window, int x, int y) {
  return window != nullptr &&
         SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) != FALSE;
}

bool moveWindowNoActivate(HWND window, int x, int y) {
  return window != nullptr && SetWindowPos(window, nullptr, x, y, 0, 0,
                                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool showActivate(HWND window) {
  if (window == nullptr) {
    return false;
  }
  // This lets the process's own foreground requests through.
  AllowSetForegroundWindow(GetCurrentProcessId());
  ShowWindow(window, SW_SHOW);
  HWND foreground = GetForegroundWindow();
  if (foreground != window) {
    const DWORD foregroundThread =
        foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    const DWORD ownThread = GetCurrentThreadId();
    // Input is attached only when another thread owns the foreground window, and that attach is
    // what lets SetForegroundWindow be honoured. Detaching happens only when the attach succeeded,
    // so the two calls always come in pairs.
    const bool attached = foregroundThread != 0 && foregroundThread != ownThread &&
                          AttachThreadInput(foregroundThread, ownThread, TRUE);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    SetFocus(window);
    BringWindowToTop(window);
    if (attached) {
      AttachThreadInput(foregroundThread, ownThread, FALSE);
    }
  }
  // The answer is true even when the system refused the foreground change.
  return true;
}

bool setFrameChanged(HWND window) {
  return window != nullptr && SetWindowPos(window, nullptr, 0, 0, 0, 0,
                                           SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER |
                                               SWP_NOMOVE | SWP_NOSIZE) != FALSE;
}

bool setBorderColor(HWND window, std::uint32_t color) {
  // DwmSetWindowAttribute reads the colour as a DWORD through a pointer and a size, so it is
  // copied into a DWORD first.
  const DWORD value = color;
  return window != nullptr &&
         SUCCEEDED(DwmSetWindowAttribute(window, kDwmBorderColorAttribute, &value, sizeof(value)));
}

bool isHighContrast() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof(contrast);
  // The answer is false when the query fails, and true only when the high-contrast flag is set.
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace vellicor::win32
