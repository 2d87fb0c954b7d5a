/*
 * Resolves a DPI value by looking up the newer per-monitor and per-window functions at run time.
 * When those functions are absent or fail, it reads LOGPIXELSX from a device context instead.
 */
#include "display_dpi.h"

#include "handles.h"

namespace vellicor::win32 {

namespace {

UINT deviceContextDpi(HWND window) {
  WindowDC dc(DeviceContextTraits::Type{window, GetDC(window)});
  // A failed GetDC yields the default 96 rather than zero, and the WindowDC releases the DC on
  // return.
  return dc.get().dc == nullptr ? USER_DEFAULT_SCREEN_DPI
                                : static_cast<UINT>(GetDeviceCaps(dc.get().dc, LOGPIXELSX));
}

}  // namespace

UINT systemMonitorDpi(HMONITOR monitor) {
  using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  LoadedModule shcore(LoadLibraryW(L"shcore.dll"));
  if (shcore) {
    auto getDpiForMonitor = reinterpret_cast<GetDpiForMonitorFunction>(
        reinterpret_cast<void*>(GetProcAddress(shcore.get(), "GetDpiForMonitor")));
    UINT dpiX = 0, dpiY = 0;
    // The DPI type passed as 0 selects the effective DPI, the scaled value that the display
    // settings apply.
    const int effectiveDpi = 0;
    // A zero horizontal DPI counts as a failure too, so this path never returns 0.
    if (getDpiForMonitor != nullptr &&
        SUCCEEDED(getDpiForMonitor(monitor, effectiveDpi, &dpiX, &dpiY)) && dpiX != 0) {
      return dpiX;
    }
  }
  // A null window makes GetDC return the whole screen's DC, so this fallback ignores which monitor
  // was asked about; shcore is freed on return.
  return deviceContextDpi(nullptr);
}

UINT windowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // GetModuleHandleW takes no reference, so nothing is freed here, unlike the shcore lookup.
  auto getDpiForWindow =
      user32 == nullptr ? nullptr
                        : reinterpret_cast<GetDpiForWindowFunction>(
                              reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  if (getDpiForWindow != nullptr) {
    return getDpiForWindow(window);
  }
  return deviceContextDpi(window);
}

}  // namespace vellicor::win32
