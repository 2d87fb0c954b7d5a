#pragma once
// DPI queries that also work on systems without the per-monitor functions.

#include <windows.h>

namespace vellicor::win32 {

// GetDpiForMonitor (effective DPI) from shcore.dll when it exists, else the screen's LOGPIXELSX.
UINT systemMonitorDpi(HMONITOR monitor);

// GetDpiForWindow from user32.dll when it exists, else the window's LOGPIXELSX.
UINT windowDpi(HWND window);

}  // namespace vellicor::win32
