#pragma once

#include "runner/common/geometry.h"
#include "runner/common/key_input.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vellicor::runner {

// The native services behind the channel "vellicor/windows", one operation per service that
// a channel method needs. A platform implements it (runner/win32 with Win32 calls; the Linux
// runner with its stand-ins); handleWindowsChannelCall holds the method logic on top.
// Called on the UI thread only, inside a channel call. No operation throws: failure is the
// return value stated here. "The window" is the runner's one top-level window.
class NativeServices {
 public:
  virtual ~NativeServices() = default;

  // The window exists (channel methods that need it answer false or 0 without it).
  virtual bool hasWindow() = 0;
  // GetWindowRect of the window; none when it cannot be read.
  virtual std::optional<Rect> windowRect() = 0;
  // DwmGetWindowAttribute(DWMWA_EXTENDED_FRAME_BOUNDS) of the window; none when DWM fails.
  virtual std::optional<Rect> extendedFrameBounds() = 0;
  // SetWindowPos to `origin` with SWP_NOSIZE | SWP_NOZORDER, plus SWP_NOACTIVATE unless
  // `activate`; true when the call succeeded.
  virtual bool setWindowPosition(Point origin, bool activate) = 0;
  // SetWindowPos with SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE |
  // SWP_NOSIZE; true when the call succeeded.
  virtual bool notifyFrameChanged() = 0;
  // The showActivate sequence: AllowSetForegroundWindow for this process, ShowWindow(SW_SHOW),
  // and, when not yet in front, foreground/active/focus/top with the foreground thread's
  // input attached for the duration. Only called when hasWindow().
  virtual void showAndActivate() = 0;
  // DwmSetWindowAttribute(DWMWA_BORDER_COLOR = 34) with a COLORREF 0x00BBGGRR; true on success.
  virtual bool setBorderColor(std::uint32_t colorRef) = 0;

  // SystemParametersInfoW(SPI_GETWORKAREA) of the primary display; none when it fails.
  virtual std::optional<Rect> workArea() = 0;
  // GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN).
  virtual Size primaryScreenSize() = 0;
  // SPI_GETHIGHCONTRAST succeeded and HCF_HIGHCONTRASTON is set.
  virtual bool isHighContrast() = 0;
  // RegGetValueW(HKEY_CURRENT_USER, subKey, valueName, RRF_RT_REG_DWORD); none when the key
  // or value is missing, has another type or cannot be read.
  virtual std::optional<std::uint32_t> readUserDword(std::u16string_view subKey,
                                                     std::u16string_view valueName) = 0;

  // GetAsyncKeyState(virtualKey) has its most significant bit set.
  virtual bool isKeyHeld(std::uint16_t virtualKey) = 0;
  // One SendInput call with all `inputs` as INPUT_KEYBOARD; the number it inserted.
  virtual std::size_t sendKeyInputs(std::span<const KeyInput> inputs) = 0;
  // Runs `work`, which reads held keys and sends key inputs, so that no other program's input
  // comes between the two: the keys found held are still held when the inputs are handled.
  // SendInput is not interleaved with other input, so by default `work` just runs.
  virtual void withInputHeldBack(const std::function<void()>& work) { work(); }

  // Decodes the image file and puts it on the clipboard as CF_DIB (and "PNG" for a .png);
  // true when the CF_DIB data was set. The path is not empty.
  virtual bool copyImageToClipboard(const std::u16string& path) = 0;
  // The readable name of the foreground window's application, empty when none is found
  // (Win32: frontAppName over Win32 FrontAppLookups, see front_app_name.h).
  virtual std::u16string frontAppName() = 0;
};

}  // namespace vellicor::runner
