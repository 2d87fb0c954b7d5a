#include "win32_services.h"

#include "image_clipboard.h"
#include "key_input.h"
#include "registry_settings.h"
#include "wide_text.h"
#include "window_commands.h"

namespace vellicor::win32 {

namespace {

std::optional<runner::Rect> toRect(const std::optional<RECT>& rect) {
  if (!rect) {
    return std::nullopt;
  }
  return runner::Rect{rect->left, rect->top, rect->right, rect->bottom};
}

}  // namespace

bool Win32WindowsServices::hasWindow() {
  return window_() != nullptr;
}

std::optional<runner::Rect> Win32WindowsServices::windowRect() {
  return toRect(win32::windowRect(window_()));
}

std::optional<runner::Rect> Win32WindowsServices::extendedFrameBounds() {
  return toRect(win32::extendedFrameBounds(window_()));
}

bool Win32WindowsServices::setWindowPosition(runner::Point origin, bool activate) {
  return activate ? moveWindowActivating(window_(), origin.x, origin.y)
                  : moveWindowNoActivate(window_(), origin.x, origin.y);
}

bool Win32WindowsServices::notifyFrameChanged() {
  return setFrameChanged(window_());
}

void Win32WindowsServices::showAndActivate() {
  showActivate(window_());
}

bool Win32WindowsServices::setBorderColor(std::uint32_t colorRef) {
  return win32::setBorderColor(window_(), colorRef);
}

std::optional<runner::Rect> Win32WindowsServices::workArea() {
  RECT work{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    return std::nullopt;
  }
  return runner::Rect{work.left, work.top, work.right, work.bottom};
}

runner::Size Win32WindowsServices::primaryScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool Win32WindowsServices::isHighContrast() {
  return win32::isHighContrast();
}

std::optional<std::uint32_t> Win32WindowsServices::readUserDword(std::u16string_view subKey,
                                                                 std::u16string_view valueName) {
  return readCurrentUserDword(toWide(subKey), toWide(valueName));
}

bool Win32WindowsServices::isKeyHeld(std::uint16_t virtualKey) {
  return win32::isKeyHeld(virtualKey);
}

std::size_t Win32WindowsServices::sendKeyInputs(std::span<const runner::KeyInput> inputs) {
  return win32::sendKeyInputs(inputs);
}

bool Win32WindowsServices::copyImageToClipboard(const std::u16string& path) {
  return win32::copyImageToClipboard(window_(), toWide(path));
}

std::u16string Win32WindowsServices::frontAppName() {
  return runner::frontAppName(lookups_);
}

}  // namespace vellicor::win32
