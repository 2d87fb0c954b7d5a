// The hotkey recorder: key presses to HID usages and the platform's key texts, and its one
// table against the X11 keycodes the hotkey service grabs.
#include "core/hotkeys/physical_keys.h"
#include "hotkeys/hid_keycodes.h"
#include "ui/settings/hotkey_keys.h"

#include <gtest/gtest.h>

namespace vellicor::ui {
namespace {

using Outcome = KeyRecording::Outcome;
using settings::HotkeyModifier;

// One press fed to recordKeyPress: the native keycode, Qt key and modifiers of the event, then the
// expected outcome; usageCode, held and text are compared only when the outcome is recorded.
struct PressCase {
  const char* name;
  std::uint32_t nativeScanCode;  // X11 keycode; 0 when the event has none
  int key;
  Qt::KeyboardModifiers modifiers;
  Outcome outcome;
  std::uint32_t usageCode;
  QList<HotkeyModifier> held;
  const char* text;
};

// The cases cover all four outcomes: recorded chords, pending for a lone modifier that waits for a
// key, cancelled for Escape without a modifier, and refused for a letter without a modifier or a
// key the recorder does not know.
TEST(HotkeyRecorderTest, KeyPressesBecomeChordsOrAreRefused) {
  const PressCase cases[] = {
      {"Ctrl+Shift+C by keycode",
       54,
       Qt::Key_C,
       Qt::ControlModifier | Qt::ShiftModifier,
       Outcome::recorded,
       458758,
       {HotkeyModifier::control, HotkeyModifier::shift},
       "Ctrl+Shift+C"},
      {"Ctrl+Shift+C without keycode",
       0,
       Qt::Key_C,
       Qt::ControlModifier | Qt::ShiftModifier,
       Outcome::recorded,
       458758,
       {HotkeyModifier::control, HotkeyModifier::shift},
       "Ctrl+Shift+C"},
      {"Super+V",
       55,
       Qt::Key_V,
       Qt::MetaModifier,
       Outcome::recorded,
       458777,
       {HotkeyModifier::meta},
       "Meta+V"},
      // The keycode wins over the layout's key: a French layout's A on the Q key is Q.
      {"physical key",
       24,
       Qt::Key_A,
       Qt::ControlModifier,
       Outcome::recorded,
       0x00070014,
       {HotkeyModifier::control},
       "Ctrl+Q"},
      {"Ctrl+Alt+keypad 1",
       87,
       Qt::Key_1,
       Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier,
       Outcome::recorded,
       0x00070059,
       {HotkeyModifier::control, HotkeyModifier::alt},
       "Ctrl+Alt+Num+1"},
      {"F5 alone", 71, Qt::Key_F5, Qt::NoModifier, Outcome::recorded, 0x0007003E, {}, "F5"},
      {"lone Ctrl", 37, Qt::Key_Control, Qt::ControlModifier, Outcome::pending, 0, {}, ""},
      {"lone Super", 133, Qt::Key_Super_L, Qt::MetaModifier, Outcome::pending, 0, {}, ""},
      {"Escape", 9, Qt::Key_Escape, Qt::NoModifier, Outcome::cancelled, 0, {}, ""},
      {"Ctrl+Escape is a chord",
       9,
       Qt::Key_Escape,
       Qt::ControlModifier,
       Outcome::recorded,
       0x00070029,
       {HotkeyModifier::control},
       "Ctrl+Esc"},
      {"a letter alone", 54, Qt::Key_C, Qt::NoModifier, Outcome::refused, 0, {}, ""},
      {"an unknown key", 0, Qt::Key_LaunchMail, Qt::ControlModifier, Outcome::refused, 0, {}, ""},
  };
  // SCOPED_TRACE puts the case name on any failure inside the loop, so a mismatch names its row.
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyRecording r = recordKeyPress(c.nativeScanCode, c.key, c.modifiers);
    EXPECT_EQ(r.outcome, c.outcome);
    // Only a recorded chord carries a hotkey; for the other outcomes it is left unchecked.
    if (c.outcome == Outcome::recorded) {
      EXPECT_EQ(r.hotkey.usageCode, c.usageCode);
      EXPECT_EQ(r.hotkey.modifiers, c.held);
      // The expected texts show the keypad modifier as "Num+" before the key, and the keypad
      // modifier never appears in the held list.
      EXPECT_EQ(hotkeyText(r.hotkey), QString::fromUtf8(c.text));
    }
  }
}

// The caps list the modifiers in one fixed order, Ctrl before Shift and Ctrl before Alt, whatever
// order the chord stores them in, then the key last.
TEST(HotkeyRecorderTest, CapsShowModifiersThenTheKey) {
  EXPECT_EQ(hotkeyCaps({458777, {HotkeyModifier::shift, HotkeyModifier::control}}),
            (QStringList{"Ctrl", "Shift", "V"}));
  EXPECT_EQ(hotkeyCaps({458777, {HotkeyModifier::control, HotkeyModifier::alt}}),
            (QStringList{"Ctrl", "Alt", "V"}));
  // A key Qt has no name for shows the physical key's label.
  EXPECT_EQ(hotkeyCaps({0x00070064, {HotkeyModifier::control}}),
            (QStringList{"Ctrl", "\\ (102nd)"}));
}

// The stored JSON is read as is, keeping its modifier order (shift before control), and unparsable
// text gives the whole fallback, both key and modifiers.
TEST(HotkeyRecorderTest, StoredTextsReadWithTheRowsFallback) {
  const settings::RecordedHotkey fallback{458777, {HotkeyModifier::control, HotkeyModifier::alt}};
  const auto stored =
      storedHotkey(R"({"usageCode":458758,"modifiers":["shift","control"]})", fallback);
  EXPECT_EQ(stored.usageCode, 458758u);
  EXPECT_EQ(stored.modifiers, (QList{HotkeyModifier::shift, HotkeyModifier::control}));
  const auto broken = storedHotkey("{not json", fallback);
  EXPECT_EQ(broken.usageCode, 458777u);
  EXPECT_EQ(broken.modifiers, fallback.modifiers);
}

// Walks every usage 0x00070000 | id for id 0 to 255 and checks each one the recorder's table knows
// against the physical-key list and the X11 keycode lookup.
TEST(HotkeyRecorderTest, EveryKeyOfTheTableIsKnownAndGrabbedOnItsOwnKeycode) {
  int checked = 0;
  for (std::uint32_t id = 0; id <= 0xFF; ++id) {
    const std::uint32_t usage = 0x00070000u | id;
    const auto key = recorderKeyForUsage(usage);
    // Usages missing from the table are skipped and not counted.
    if (!key) {
      continue;
    }
    SCOPED_TRACE(id);
    ++checked;
    EXPECT_TRUE(hotkeys::findPhysicalKey(usage).has_value());
    const auto keycode = platform::linux_desktop::x11KeycodeForUsage(usage);
    ASSERT_TRUE(keycode.has_value());
    // The grabbed X11 keycode must be the table's evdev code plus 8.
    EXPECT_EQ(*keycode, key->evdev + 8);
    // A press of that keycode records this key, except the second of two keys on one code.
    const auto pressed = recorderKeyForPress(*keycode, 0, false);
    ASSERT_TRUE(pressed.has_value());
    // Two table keys may share one evdev code; a press of that code records only one of them, so
    // for the other only the shared evdev code is required to match.
    if (pressed->usageId != key->usageId) {
      EXPECT_EQ(pressed->evdev, key->evdev);
    }
  }
  // More than 100 matched usages keeps an empty or shortened table from passing the loop
  // unchecked.
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace vellicor::ui
