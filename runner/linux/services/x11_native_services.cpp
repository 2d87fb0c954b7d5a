#include "services/x11_native_services.h"

#include "desktop/desktop_preferences.h"
#include "desktop/image_clipboard.h"
#include "runner/common/windows_settings.h"
#include "x11/pointer_poller.h"

#include <QString>

#include <exception>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vellicor::runner::x11 {

X11NativeServices::X11NativeServices(const X11Connection& x11, PopupWindow& window)
    : x11_(x11), window_(&window), keyboard_(x11), activeWindowName_(x11) {}

bool X11NativeServices::hasWindow() {
  return window_ && window_->handle() != nullptr;
}

std::optional<Rect> X11NativeServices::windowRect() {
  if (!hasWindow()) {
    return std::nullopt;
  }
  Window root = 0;
  Window child = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  const Window window = window_->nativeWindow();
  if (XGetGeometry(x11_.display(), window, &root, &x, &y, &width, &height, &border, &depth) == 0 ||
      XTranslateCoordinates(x11_.display(), window, x11_.root(), 0, 0, &x, &y, &child) == 0) {
    return std::nullopt;
  }
  return Rect{x, y, x + static_cast<std::int32_t>(width), y + static_cast<std::int32_t>(height)};
}

std::optional<Rect> X11NativeServices::extendedFrameBounds() {
  return std::nullopt;
}

bool X11NativeServices::setWindowPosition(Point origin, bool activate) {
  if (!hasWindow()) {
    return false;
  }
  // Native pixels, exact at any scale; the toolkit learns the place from ConfigureNotify.
  XMoveWindow(x11_.display(), window_->nativeWindow(), origin.x, origin.y);
  x11_.sync();
  if (activate && window_->isVisible()) {
    window_->requestActivate();
  }
  return true;
}

bool X11NativeServices::notifyFrameChanged() {
  return hasWindow();
}

void X11NativeServices::showAndActivate() {
  window_->show();
  window_->raise();
  // With a window manager the toolkit asks for activation through _NET_ACTIVE_WINDOW,
  // without one it sets the input focus itself.
  window_->requestActivate();
}

bool X11NativeServices::setBorderColor(std::uint32_t colorRef) {
  if (!hasWindow()) {
    return false;
  }
  // A COLORREF is 0x00BBGGRR.
  window_->setBorderColor(QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF));
  return true;
}

std::optional<Rect> X11NativeServices::workArea() {
  // _NET_WORKAREA: x, y, width, height for each desktop; set only by a window manager.
  const auto area = x11_.property32(x11_.root(), x11_.atom("_NET_WORKAREA"), XA_CARDINAL);
  const unsigned long desktop =
      x11_.property32First(x11_.root(), x11_.atom("_NET_CURRENT_DESKTOP"), XA_CARDINAL).value_or(0);
  if (!area || area->size() < 4 * (desktop + 1)) {
    return std::nullopt;
  }
  const auto* values = area->data() + 4 * desktop;
  const auto left = static_cast<std::int32_t>(values[0]);
  const auto top = static_cast<std::int32_t>(values[1]);
  return Rect{left, top, left + static_cast<std::int32_t>(values[2]),
              top + static_cast<std::int32_t>(values[3])};
}

Size X11NativeServices::primaryScreenSize() {
  const QRect screen = primaryScreenNativeGeometry();
  return Size{screen.width(), screen.height()};
}

bool X11NativeServices::isHighContrast() {
  return desktopSignals_.highContrast();
}

std::optional<std::uint32_t> X11NativeServices::readUserDword(std::u16string_view subKey,
                                                              std::u16string_view valueName) {
  if (subKey == kPersonalizeKey && valueName == u"SystemUsesLightTheme") {
    const auto dark = desktop::portalPrefersDark();
    if (!dark) {
      return std::nullopt;
    }
    return *dark ? 0U : 1U;
  }
  if (subKey == kPushNotificationsKey && valueName == u"ToastEnabled") {
    return desktopSignals_.notificationsAllowed() ? 1U : 0U;
  }
  return std::nullopt;
}

bool X11NativeServices::isKeyHeld(std::uint16_t virtualKey) {
  return keyboard_.isKeyHeld(virtualKey);
}

std::size_t X11NativeServices::sendKeyInputs(std::span<const KeyInput> inputs) {
  // All or nothing: a key that cannot be sent must not leave modifiers half released.
  for (const KeyInput& input : inputs) {
    if (!keyboard_.canSend() || keyboard_.keycodeFor(input.virtualKey) == 0) {
      return 0;
    }
  }
  std::size_t sent = 0;
  for (const KeyInput& input : inputs) {
    if (!keyboard_.sendKey(input.virtualKey, input.release)) {
      break;
    }
    ++sent;
  }
  keyboard_.flush();
  return sent;
}

void X11NativeServices::withInputHeldBack(const std::function<void()>& work) {
  const X11Keyboard::HeldBackInput heldBack(keyboard_);
  work();
}

// Both reach into files and windows that anyone may have made; whatever goes wrong (memory
// included), the call still gets the method's answer for "nothing": false or "".
bool X11NativeServices::copyImageToClipboard(const std::u16string& path) {
  try {
    return desktop::copyImageToClipboard(QString::fromStdU16String(path));
  } catch (const std::exception&) {
    return false;
  }
}

std::u16string X11NativeServices::frontAppName() {
  try {
    return QString::fromStdString(activeWindowName_.frontAppName()).toStdU16String();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace vellicor::runner::x11
