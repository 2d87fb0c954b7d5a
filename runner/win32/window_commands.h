#pragma once
// The window operations the channel offers on the runner window. Each answers false when the
// window is null or the system call fails. UI thread only.

#include <windows.h>

#include <cstdint>
#include <optional>

namespace vellicor::win32 {

std::optional<RECT> windowRect(HWND window);
// DWMWA_EXTENDED_FRAME_BOUNDS; none when DWM cannot tell.
std::optional<RECT> extendedFrameBounds(HWND window);

// SetWindowPos to (x, y) without size or z-order change; activates the window.
bool moveWindowActivating(HWND window, int x, int y);
// SetWindowPos to (x, y) without size or z-order change and without activation.
bool moveWindowNoActivate(HWND window, int x, int y);
// Shows the window and brings it to the foreground, attaching to the foreground thread's input
// for the hand-over when that thread is another one.
bool showActivate(HWND window);
// SWP_FRAMECHANGED without moving, sizing, activating or z-order change.
bool setFrameChanged(HWND window);
// DWMWA_BORDER_COLOR with a COLORREF (0x00BBGGRR).
bool setBorderColor(HWND window, std::uint32_t color);
bool isHighContrast();

}  // namespace vellicor::win32
