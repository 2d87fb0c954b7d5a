#pragma once
// The native services behind "vellicor/windows", with Win32 calls, on the runner window that
// `window` names at the time of each call. UI thread only.

#include "runner/common/native_services.h"
#include "win32_front_app_lookups.h"

#include <windows.h>

#include <functional>

namespace vellicor::win32 {

class Win32NativeServices final : public runner::NativeServices {
 public:
  // window gives the runner window's handle, null while there is none.
  explicit Win32NativeServices(std::function<HWND()> window) : window_(std::move(window)) {}

  bool hasWindow() override;
  std::optional<runner::Rect> windowRect() override;
  std::optional<runner::Rect> extendedFrameBounds() override;
  bool setWindowPosition(runner::Point origin, bool activate) override;
  bool notifyFrameChanged() override;
  void showAndActivate() override;
  bool setBorderColor(std::uint32_t colorRef) override;
  std::optional<runner::Rect> workArea() override;
  runner::Size primaryScreenSize() override;
  bool isHighContrast() override;
  std::optional<std::uint32_t> readUserDword(std::u16string_view subKey,
                                             std::u16string_view valueName) override;
  bool isKeyHeld(std::uint16_t virtualKey) override;
  std::size_t sendKeyInputs(std::span<const runner::KeyInput> inputs) override;
  // The clipboard is opened with the runner window as its owner.
  bool copyImageToClipboard(const std::u16string& path) override;
  std::u16string frontAppName() override;

 private:
  std::function<HWND()> window_;
  Win32FrontAppLookups lookups_;
};

}  // namespace vellicor::win32
