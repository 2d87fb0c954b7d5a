#include "hotkeys/xcb_global_hotkeys.h"

#include "hotkeys/hid_keycodes.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vellicor::platform::linux_desktop {

using hotkeys::HotkeyError;
using hotkeys::HotkeyModifier;

namespace {

constexpr std::uint16_t kLock = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t kNumLock = XCB_MOD_MASK_2;
constexpr std::uint8_t kBadAccess = 10;

// The grabs of one combination: with and without each of Lock and NumLock that the
// combination does not name itself.
std::vector<std::uint16_t> variantsOf(std::uint16_t modifiers) {
  std::vector<std::uint16_t> out;
  for (std::uint16_t extra : {std::uint16_t{0}, kLock, kNumLock, std::uint16_t(kLock | kNumLock)}) {
    const std::uint16_t mask = modifiers | extra;
    if (std::find(out.begin(), out.end(), mask) == out.end()) {
      out.push_back(mask);
    }
  }
  return out;
}

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

XcbGlobalHotkeys::XcbGlobalHotkeys(const char* displayName)
    : pump_([this] { return handleOneEvent(); }) {
  int screenNumber = 0;
  connection_ = xcb_connect(displayName, &screenNumber);
  if (xcb_connection_has_error(connection_) != 0) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    throw HotkeyError("cannot connect to the X display");
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
    xcb_screen_next(&screens);
  }
  root_ = screens.data->root;
  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, &pump_, &BoundedEventPump::pump);
}

XcbGlobalHotkeys::~XcbGlobalHotkeys() {
  notifier_.reset();
  xcb_disconnect(connection_);  // the server drops the connection's grabs
}

XcbGlobalHotkeys::Combination XcbGlobalHotkeys::combinationOf(const hotkeys::Hotkey& hotkey) {
  const std::optional<std::uint8_t> keycode = x11KeycodeForUsage(hotkey.key.usageCode);
  if (!keycode) {
    throw HotkeyError("the key has no X11 keycode");
  }
  Combination combination{*keycode, 0};
  for (HotkeyModifier modifier : hotkey.modifiers) {
    switch (modifier) {
      case HotkeyModifier::control:
        combination.modifiers |= XCB_MOD_MASK_CONTROL;
        break;
      case HotkeyModifier::shift:
        combination.modifiers |= XCB_MOD_MASK_SHIFT;
        break;
      case HotkeyModifier::alt:
        combination.modifiers |= XCB_MOD_MASK_1;
        break;
      case HotkeyModifier::meta:
        combination.modifiers |= XCB_MOD_MASK_4;
        break;
      case HotkeyModifier::capsLock:
        combination.modifiers |= kLock;
        break;
      case HotkeyModifier::fn:
        throw HotkeyError("the fn modifier cannot be grabbed on X11");
    }
  }
  return combination;
}

void XcbGlobalHotkeys::registerHotkey(const hotkeys::Hotkey& hotkey,
                                      std::function<void()> onKeyDown) {
  const Combination combination = combinationOf(hotkey);
  if (std::any_of(grabs_.begin(), grabs_.end(),
                  [&](const Grab& g) { return g.combination == combination; })) {
    throw HotkeyError("the combination is already registered");
  }
  std::vector<xcb_void_cookie_t> cookies;
  for (std::uint16_t mask : variantsOf(combination.modifiers)) {
    cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, mask, combination.keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  }
  std::optional<std::uint8_t> errorCode;
  for (xcb_void_cookie_t cookie : cookies) {
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(xcb_request_check(connection_, cookie));
    if (error && !errorCode) {
      errorCode = error->error_code;
    }
  }
  if (!errorCode && xcb_connection_has_error(connection_) != 0) {
    errorCode = 0;
  }
  if (errorCode) {
    ungrab(combination);
    scheduleRead();
    throw HotkeyError(*errorCode == kBadAccess
                          ? "BadAccess: another application has grabbed the combination"
                          : "the X server refused the grab (error " + std::to_string(*errorCode) +
                                ")");
  }
  grabs_.push_back({combination, std::make_shared<std::function<void()>>(std::move(onKeyDown))});
  scheduleRead();
}

void XcbGlobalHotkeys::unregisterHotkey(const hotkeys::Hotkey& hotkey) {
  const Combination combination = combinationOf(hotkey);
  const auto it = std::find_if(grabs_.begin(), grabs_.end(),
                               [&](const Grab& g) { return g.combination == combination; });
  if (it == grabs_.end()) {
    throw HotkeyError("the combination is not registered");
  }
  grabs_.erase(it);
  synthetic_.forget(combination);
  ungrab(combination);
}

void XcbGlobalHotkeys::unregisterAll() {
  grabs_.clear();
  synthetic_.clear();
  const xcb_void_cookie_t cookie =
      xcb_ungrab_key_checked(connection_, XCB_GRAB_ANY, root_, XCB_MOD_MASK_ANY);
  std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(xcb_request_check(connection_, cookie));
  if (error || xcb_connection_has_error(connection_) != 0) {
    throw HotkeyError("the X server refused to release the grabs");
  }
}

void XcbGlobalHotkeys::ungrab(const Combination& combination) {
  for (std::uint16_t mask : variantsOf(combination.modifiers)) {
    xcb_ungrab_key(connection_, combination.keycode, root_, mask);
  }
  xcb_flush(connection_);
}

void XcbGlobalHotkeys::expectSyntheticPress(const hotkeys::Hotkey& chord) {
  // A press of a hotkey that is still waiting in the queue holds the keyboard grab it
  // activated: the keys about to be sent would come here instead of to the focused window.
  // Released and waited for, so the server has let go before the other connection sends.
  const xcb_void_cookie_t ungrab = xcb_ungrab_keyboard_checked(connection_, XCB_CURRENT_TIME);
  std::free(xcb_request_check(connection_, ungrab));
  scheduleRead();
  Combination combination;
  try {
    combination = combinationOf(chord);
  } catch (const HotkeyError&) {
    return;  // a chord no grab can hold
  }
  // Only a press that hits one of the grabs comes back here.
  if (std::any_of(grabs_.begin(), grabs_.end(),
                  [&](const Grab& g) { return g.combination == combination; })) {
    synthetic_.expect(combination);
  }
}

void XcbGlobalHotkeys::scheduleRead() {
  // Waiting for a reply may have queued events inside xcb without making the socket readable.
  pump_.schedule();
}

bool XcbGlobalHotkeys::handleOneEvent() {
  xcb_generic_event_t* raw = xcb_poll_for_event(connection_);
  if (raw == nullptr) {
    if (xcb_connection_has_error(connection_) != 0) {
      notifier_->setEnabled(false);
    }
    return false;
  }
  std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(raw);
  if ((event->response_type & 0x7F) != XCB_KEY_PRESS) {
    return true;
  }
  const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
  // Give the keyboard back at once: the grab that the press activated would otherwise take
  // every key until the hotkey's key is released, the pasted Ctrl+V included.
  xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
  for (const Grab& grab : grabs_) {
    const std::uint16_t ignored = (kLock | kNumLock) & ~grab.combination.modifiers;
    const std::uint16_t state = press->state & 0xFF & ~ignored;
    if (grab.combination.keycode == press->detail && grab.combination.modifiers == state) {
      if (synthetic_.takeSynthetic(grab.combination)) {
        break;  // the program's own keystroke
      }
      emit hotkeyPressed(press->time);
      const auto handler = grab.onKeyDown;  // the handler may change the grabs
      (*handler)();
      break;
    }
  }
  return true;
}

}  // namespace vellicor::platform::linux_desktop
