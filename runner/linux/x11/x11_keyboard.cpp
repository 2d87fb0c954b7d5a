/*
 * Maps the runner's virtual-key codes to X keycodes, reads held keys from the server's keymap and
 * sends synthetic key events through XTest. While a HeldBackInput lives, the server is grabbed and
 * the keymap read at its start is answered instead of a fresh query, so isKeyHeld sees the state
 * from before any keys are sent. Its destructor drops that copy, releases the grab and flushes.
 */
#include "x11/x11_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>

namespace vellicor::runner::x11 {

namespace {

struct KeyMapping {
  std::uint16_t virtualKey;
  KeySym keysym;
  unsigned evdevKey;  // linux/input-event-codes.h
};

constexpr std::array kMappings{
    KeyMapping{0x11, XK_Control_L, 29},  // VK_CONTROL
    KeyMapping{0x56, XK_v, 47},          // 'V'
    KeyMapping{0x5B, XK_Super_L, 125},   // VK_LWIN
    KeyMapping{0x5C, XK_Super_R, 126},   // VK_RWIN
    KeyMapping{0xA0, XK_Shift_L, 42},    // VK_LSHIFT
    KeyMapping{0xA1, XK_Shift_R, 54},    // VK_RSHIFT
    KeyMapping{0xA2, XK_Control_L, 29},  // VK_LCONTROL
    KeyMapping{0xA3, XK_Control_R, 97},  // VK_RCONTROL
    KeyMapping{0xA4, XK_Alt_L, 56},      // VK_LMENU
    KeyMapping{0xA5, XK_Alt_R, 100},     // VK_RMENU
};

constexpr unsigned kEvdevOffset = 8;
constexpr std::uint16_t kGenericControl = 0x11;
constexpr std::uint16_t kRightControl = 0xA3;

}  // namespace

X11Keyboard::X11Keyboard(const X11Connection& x11) : x11_(x11) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  hasXTest_ = XTestQueryExtension(x11_.display(), &eventBase, &errorBase, &major, &minor) != 0;
}

unsigned X11Keyboard::keycodeFor(std::uint16_t virtualKey) const {
  for (const KeyMapping& mapping : kMappings) {
    if (mapping.virtualKey == virtualKey) {
      const KeyCode code = XKeysymToKeycode(x11_.display(), mapping.keysym);
      // Neither result is 0, so 0 stays the answer for unlisted keys only.
      return code != 0 ? code : mapping.evdevKey + kEvdevOffset;
    }
  }
  return 0;
}

bool X11Keyboard::isKeyHeld(std::uint16_t virtualKey) const {
  if (virtualKey == kGenericControl) {
    return isKeyHeld(0xA2) || isKeyHeld(kRightControl);
  }
  const unsigned code = keycodeFor(virtualKey);
  // The keymap has 256 bits, one per keycode; the bound keeps the index inside its 32 bytes.
  if (code == 0 || code > 255) {
    return false;
  }
  const std::array<char, 32> keys = keymap();
  // Keycode 37, for example, is bit 5 of byte 4.
  return (static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1U;
}

std::array<char, 32> X11Keyboard::keymap() const {
  if (heldBackKeymap_) {
    return *heldBackKeymap_;
  }
  std::array<char, 32> keys{};
  XQueryKeymap(x11_.display(), keys.data());
  return keys;
}

X11Keyboard::HeldBackInput::HeldBackInput(const X11Keyboard& keyboard) : keyboard_(keyboard) {
  XGrabServer(keyboard_.x11_.display());
  // keymap() answers the held copy whenever one is set, so it is dropped first to make the read
  // below go to the server.
  keyboard_.heldBackKeymap_.reset();
  keyboard_.heldBackKeymap_ = keyboard_.keymap();
}

X11Keyboard::HeldBackInput::~HeldBackInput() {
  keyboard_.heldBackKeymap_.reset();
  XUngrabServer(keyboard_.x11_.display());
  keyboard_.x11_.flush();
}

bool X11Keyboard::sendKey(std::uint16_t virtualKey, bool release) const {
  const unsigned code = keycodeFor(virtualKey);
  if (!hasXTest_ || code == 0) {
    return false;
  }
  return XTestFakeKeyEvent(x11_.display(), code, release ? False : True, CurrentTime) != 0;
}

void X11Keyboard::flush() const {
  x11_.sync();
}

}  // namespace vellicor::runner::x11
