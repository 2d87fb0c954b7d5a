/*
 * Tests the usage-to-keycode table and XcbGlobalHotkeys against a running X display. Keys are sent
 * by the xdotool program, and waitUntil and spin keep the Qt event loop turning so the socket
 * notifier delivers the presses. Each fixture test gets its own XcbGlobalHotkeys, whose destructor
 * disconnects so the server drops its grabs before the next test. A press that must not reach a
 * handler is checked by spinning a fixed time and then counting.
 */
#include "core/hotkeys/hotkey_service.h"
#include "core/logging/logger.h"
#include "hotkeys/hid_keycodes.h"
#include "hotkeys/xcb_global_hotkeys.h"
#include "testing/wait_until.h"

#include <QCoreApplication>
#include <QProcess>

#include <xcb/xcb.h>

#include <cstdlib>

#include <gtest/gtest.h>

namespace vellicor::platform::linux_desktop {
namespace {

using hotkeys::Hotkey;
using hotkeys::HotkeyError;
using M = hotkeys::HotkeyModifier;
using testing::spin;
using testing::waitUntil;

// ASSERT_EQ returns from this helper only, so a failed xdotool run marks the test failed while the
// test goes on.
void xdotool(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

Hotkey hotkey(std::uint32_t usage, QList<M> modifiers) {
  Hotkey h;
  // Dereferences the lookup, so only usages of known physical keys may be passed.
  h.key = *hotkeys::findPhysicalKey(usage);
  h.modifiers = std::move(modifiers);
  return h;
}

TEST(HidKeycodes, EveryKnownKeyHasAKeycodeAndTheTableFollowsEvdev) {
  for (const hotkeys::PhysicalKey& key : hotkeys::knownPhysicalKeys()) {
    EXPECT_TRUE(x11KeycodeForUsage(key.usageCode).has_value()) << key.label;
  }
  // Each expected keycode is the kernel code plus 8; e.g. 0x70019 gives 55, as in the table's
  // compile-time check.
  const struct {
    std::uint32_t usage;
    int keycode;
  } cases[] = {{0x70004, 38},  {0x70006, 54}, {0x70019, 55}, {0x7001E, 10},
               {0x70027, 19},  {0x70028, 36}, {0x7003A, 67}, {0x70045, 96},
               {0x7004F, 114}, {0x70059, 87}, {0x700E0, 37}, {0x700E3, 133}};
  for (const auto& c : cases) {
    EXPECT_EQ(x11KeycodeForUsage(c.usage), c.keycode) << std::hex << c.usage;
  }
  // 0x70000 has no code, 0xC00E9 lies on another usage page and 0x70119 has an id above 0xFF.
  EXPECT_FALSE(x11KeycodeForUsage(0x70000).has_value());
  EXPECT_FALSE(x11KeycodeForUsage(0xC00E9).has_value());
  EXPECT_FALSE(x11KeycodeForUsage(0x70119).has_value());
}

TEST(XcbGlobalHotkeys, ModifiersMapToXMasksAndFnIsRefused) {
  const auto combination =
      XcbGlobalHotkeys::combinationOf(hotkey(0x70019, {M::control, M::alt, M::meta, M::shift}));
  EXPECT_EQ(combination.keycode, 55);
  // Control is mask 4, Alt (Mod1) 8, Meta (Mod4) 64 and Shift 1, which makes 77 together.
  EXPECT_EQ(combination.modifiers, 4 | 8 | 64 | 1);
  EXPECT_THROW(XcbGlobalHotkeys::combinationOf(hotkey(0x70019, {M::fn})), HotkeyError);
}

class XcbHotkeys : public ::testing::Test {
 protected:
  XcbGlobalHotkeys hotkeys_;
  int presses_ = 0;
};

TEST_F(XcbHotkeys, APressRunsTheHandlerWhateverLockAndNumLockAre) {
  hotkeys_.registerHotkey(hotkey(0x70019, {M::control, M::shift}), [this] { ++presses_; });
  xdotool({"key", "ctrl+shift+v"});
  ASSERT_TRUE(waitUntil([this] { return presses_ == 1; }));
  // Toggling Num Lock and then Caps Lock adds their masks to the press state; the grabs made with
  // and without them keep the hotkey firing.
  xdotool({"key", "Num_Lock"});
  xdotool({"key", "ctrl+shift+v"});
  ASSERT_TRUE(waitUntil([this] { return presses_ == 2; }));
  xdotool({"key", "Caps_Lock"});
  xdotool({"key", "ctrl+shift+v"});
  ASSERT_TRUE(waitUntil([this] { return presses_ == 3; }));
  // Both locks are toggled a second time, back to their state before the test.
  xdotool({"key", "Caps_Lock"});
  xdotool({"key", "Num_Lock"});
  // Another combination on the same key, or the key alone, is not the hotkey.
  xdotool({"key", "ctrl+v"});
  xdotool({"key", "ctrl+alt+shift+v"});
  spin(300);
  EXPECT_EQ(presses_, 3);

  // The same modifiers in another order make the same mask, so this finds the registration.
  hotkeys_.unregisterHotkey(hotkey(0x70019, {M::shift, M::control}));
  xdotool({"key", "ctrl+shift+v"});
  spin(300);
  EXPECT_EQ(presses_, 3);
  // The second removal finds nothing and throws.
  EXPECT_THROW(hotkeys_.unregisterHotkey(hotkey(0x70019, {M::shift, M::control})), HotkeyError);
}

TEST_F(XcbHotkeys, AGrabHeldByAnotherClientIsRefusedAndLeavesNothingGrabbed) {
  // A second instance is a second X connection, and the server refuses a key grab that another
  // client holds with error code 10.
  XcbGlobalHotkeys other;
  other.registerHotkey(hotkey(0x70019, {M::control, M::alt}), [] {});
  try {
    hotkeys_.registerHotkey(hotkey(0x70019, {M::control, M::alt}), [this] { ++presses_; });
    FAIL() << "the grab was accepted";
  } catch (const HotkeyError& error) {
    EXPECT_STREQ(error.what(), "BadAccess: another application has grabbed the combination");
  }
  // Once the other client lets go, this one can take it (nothing half-grabbed is left).
  other.unregisterAll();
  hotkeys_.registerHotkey(hotkey(0x70019, {M::control, M::alt}), [this] { ++presses_; });
  xdotool({"key", "ctrl+alt+v"});
  EXPECT_TRUE(waitUntil([this] { return presses_ == 1; }));
}

TEST_F(XcbHotkeys, ADuplicateRegistrationIsRefused) {
  hotkeys_.registerHotkey(hotkey(0x70006, {M::control, M::shift}), [this] { ++presses_; });
  // The same combination with its modifiers reordered is a duplicate and is refused; the first
  // handler still runs.
  EXPECT_THROW(hotkeys_.registerHotkey(hotkey(0x70006, {M::shift, M::control}), [] {}),
               HotkeyError);
  xdotool({"key", "ctrl+shift+c"});
  EXPECT_TRUE(waitUntil([this] { return presses_ == 1; }));
}

TEST_F(XcbHotkeys, AfterAPressTheKeyboardIsFreeWhileTheKeysAreStillDown) {
  // The press activates a keyboard grab until its key is released; keys sent meanwhile (the
  // paste) would come here instead of to the focused window. Another client can grab the
  // keyboard only when that grab is gone.
  hotkeys_.registerHotkey(hotkey(0x70019, {M::control, M::shift}), [this] { ++presses_; });
  // keydown leaves the keys held, so the grab the press activated would stay until release unless
  // it is given back.
  xdotool({"keydown", "ctrl+shift+v"});
  ASSERT_TRUE(waitUntil([this] { return presses_ == 1; }));
  spin(50);
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  // A keyboard grab by this other client succeeds only when no other client holds an active one.
  xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
      other,
      xcb_grab_keyboard(other, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
      nullptr);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->status, XCB_GRAB_STATUS_SUCCESS);
  // The reply is allocated by xcb and freed with std::free.
  std::free(reply);
  xcb_disconnect(other);
  // Releases the held keys so the next test does not start with them down.
  xdotool({"keyup", "v", "shift", "ctrl"});
}

TEST_F(XcbHotkeys, AnAnnouncedPressOfTheProgramRunsNoHandlerAndTheNextOneDoes) {
  hotkeys_.registerHotkey(hotkey(0x70019, {M::control}), [this] { ++presses_; });
  // A chord no grab holds is not waited for: it would swallow a later press of the user.
  hotkeys_.expectSyntheticPress(hotkey(0x70019, {M::control, M::alt}));
  hotkeys_.expectSyntheticPress(hotkey(0x70019, {M::control}));
  // The first press is the announced one and runs no handler; the second one is counted.
  xdotool({"key", "ctrl+v"});
  spin(300);
  EXPECT_EQ(presses_, 0);
  xdotool({"key", "ctrl+v"});
  EXPECT_TRUE(waitUntil([this] { return presses_ == 1; }));
  hotkeys_.registerHotkey(hotkey(0x70019, {M::control, M::alt}), [this] { presses_ += 10; });
  xdotool({"key", "ctrl+alt+v"});
  EXPECT_TRUE(waitUntil([this] { return presses_ == 11; }));
}

// Through the service: swapping the show and paste-previous combinations keeps both working.
TEST(XcbHotkeyService, SwappedCombinationsBothWork) {
  // Any log record fails the test, so the swap must pass without the service logging anything.
  logging::ScopedRecordListener quiet{
      [](const logging::LogRecord& r) { ADD_FAILURE() << r.message.toStdString(); }};
  XcbGlobalHotkeys platform;
  QStringList pressed;
  hotkeys::HotkeyService service(
      platform, {[&] { pressed.append("toggle"); }, [&] { pressed.append("previous"); },
                 [&] { pressed.append("sequential"); }});
  const QString c = settings::defaultShowHotkeyMainJson;
  const QString v = settings::defaultPastePreviousHotkeyJson;
  const QString seq = settings::defaultPasteSequentialHotkeyJson;
  service.registerHotkeys(v, seq, c);
  // The first and third arguments change places, so each combination moves to the other action
  // while both are grabbed. The presses then come out as toggle, previous, sequential.
  service.registerHotkeys(c, seq, v);  // previous = Ctrl+Shift+C, show = Ctrl+Shift+V
  xdotool({"key", "ctrl+shift+v"});
  ASSERT_TRUE(waitUntil([&] { return pressed.size() == 1; }));
  xdotool({"key", "ctrl+shift+c"});
  ASSERT_TRUE(waitUntil([&] { return pressed.size() == 2; }));
  xdotool({"key", "ctrl+alt+v"});
  ASSERT_TRUE(waitUntil([&] { return pressed.size() == 3; }));
  EXPECT_EQ(pressed, QStringList({"toggle", "previous", "sequential"}));
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop

// QCoreApplication is created before the tests so that socket notifiers and timers have an event
// loop to run in.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
