#pragma once

#include "desktop/desktop_signals.h"
#include "runner/common/native_services.h"
#include "x11/active_window_name.h"
#include "x11/popup_window.h"
#include "x11/x11_connection.h"
#include "x11/x11_keyboard.h"

#include <QPointer>

namespace vellicor::runner::x11 {

// The channel's services on X11 (see README.md for each method's mapping). Geometry is in
// native pixels of the X screen, as on Windows in physical pixels. The registry reads that
// the portable handler makes are answered from the desktop: "SystemUsesLightTheme" from the
// settings portal's colour scheme (0 when it prefers dark, 1 otherwise, none without a
// portal); "ToastEnabled" from the notification server (0 when there is none and none can be
// started, or it is inhibited; else 1; desktop_signals.h); every other value is missing.
// High contrast is the portal's contrast setting. `x11` and the window must outlive the
// services (a destroyed window makes hasWindow false). UI thread only.
class X11NativeServices : public NativeServices {
 public:
  X11NativeServices(const X11Connection& x11, PopupWindow& window);

  bool hasWindow() override;
  std::optional<Rect> windowRect() override;
  // No invisible borders on X11: none, so getDwmBounds answers 0.
  std::optional<Rect> extendedFrameBounds() override;
  bool setWindowPosition(Point origin, bool activate) override;
  bool notifyFrameChanged() override;
  void showAndActivate() override;
  bool setBorderColor(std::uint32_t colorRef) override;

  std::optional<Rect> workArea() override;
  Size primaryScreenSize() override;
  bool isHighContrast() override;
  std::optional<std::uint32_t> readUserDword(std::u16string_view subKey,
                                             std::u16string_view valueName) override;

  bool isKeyHeld(std::uint16_t virtualKey) override;
  std::size_t sendKeyInputs(std::span<const KeyInput> inputs) override;
  void withInputHeldBack(const std::function<void()>& work) override;

  bool copyImageToClipboard(const std::u16string& path) override;
  std::u16string frontAppName() override;

 private:
  const X11Connection& x11_;
  QPointer<PopupWindow> window_;
  X11Keyboard keyboard_;
  ActiveWindowName activeWindowName_;
  desktop::DesktopSignals desktopSignals_;
};

}  // namespace vellicor::runner::x11
