/*
 * Forwards each native service call to the Win32 helpers using the handle that `window_` returns
 * at the time of the call. RECT results become runner::Rect and UTF-16 views become wide strings.
 * A null handle is passed through unchanged, and the helpers then answer false or none.
 */
#include "win32_services.h"

#include "image_clipboard.h"
#include "key_input.h"
#include "registry_settings.h"
#include "wide_text.h"
#include "window_commands.h"

namespace vellicor::win32 {

namespace {

// The four edges are copied one to one, and an absent rectangle stays absent.
std::optional<runner::Rect> toRect(const std::optional<RECT>& rect) {
  if (!rect) {
    return std::nullopt;
  }
  return runner::Rect{rect->left, rect->top, rect->right, rect->bottom};
}

}  // namespace

bool Win32NativeServices::hasWindow() {
  return window_() != nullptr;
}

std::optional<runner::Rect> Win32NativeServices::windowRect() {
  return toRect(win32::windowRect(window_()));
}

std::optional<runner::Rect> Win32NativeServices::extendedFrameBounds() {
  return toRect(win32::extendedFrameBounds(window_()));
}

bool Win32NativeServices::setWindowPosition(runner::Point origin, bool activate) {
  // The activate flag only decides whether SetWindowPos may activate the window; the size and
  // z-order are kept in both cases.
  return activate ? moveWindowActivating(window_(), origin.x, origin.y)
                  : moveWindowNoActivate(window_(), origin.x, origin.y);
}

bool Win32NativeServices::notifyFrameChanged() {
  return setFrameChanged(window_());
}

void Win32NativeServices::showAndActivate() {
  // showActivate's result is dropped, so the caller cannot see whether a window was there.
  showActivate(window_());
}

bool Win32NativeServices::setBorderColor(std::uint32_t colorRef) {
  return win32::setBorderColor(window_(), colorRef);
}

std::optional<runner::Rect> Win32NativeServices::workArea() {
  RECT work{};
  // SPI_GETWORKAREA reports the primary monitor's work area, which leaves out the taskbar. The
  // result is none if the query fails.
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    return std::nullopt;
  }
  return runner::Rect{work.left, work.top, work.right, work.bottom};
}

runner::Size Win32NativeServices::primaryScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool Win32NativeServices::isHighContrast() {
  return win32::isHighContrast();
}

std::optional<std::uint32_t> Win32NativeServices::readUserDword(std::u16string_view subKey,
                                                                std::u16string_view valueName) {
  return readCurrentUserDword(toWide(subKey), toWide(valueName));
}

bool Win32NativeServices::isKeyHeld(std::uint16_t virtualKey) {
  return win32::isKeyHeld(virtualKey);
}

std::size_t Win32NativeServices::sendKeyInputs(std::span<const runner::KeyInput> inputs) {
  return win32::sendKeyInputs(inputs);
}

bool Win32NativeServices::copyImageToClipboard(const std::u16string& path) {
  return win32::copyImageToClipboard(window_(), toWide(path));
}

std::u16string Win32NativeServices::frontAppName() {
  // The whole name chain is run over lookups_ again on every call; nothing is cached.
  return runner::frontAppName(lookups_);
}

}  // namespace vellicor::win32
