#include "tests/desktop_test_support.h"
#include "x11/x11_connection.h"
#include "x11/x11_keyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vellicor::runner::x11 {
namespace {

using testing::waitUntil;

constexpr std::uint16_t kControl = 0x11;
constexpr std::uint16_t kV = 0x56;
constexpr std::uint16_t kLeftShift = 0xA0;
constexpr std::uint16_t kLeftControl = 0xA2;
constexpr std::uint16_t kRightControl = 0xA3;
constexpr std::uint16_t kRightAlt = 0xA5;

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    x11_ = X11Connection::open();
    ASSERT_NE(x11_, nullptr);
    keyboard_ = std::make_unique<X11Keyboard>(*x11_);
    ASSERT_TRUE(keyboard_->canSend());
  }
  void TearDown() override {
    // Never leave a key down for the next test.
    for (std::uint16_t key : {kLeftControl, kRightControl, kLeftShift, kRightAlt, kV}) {
      if (keyboard_->isKeyHeld(key)) {
        keyboard_->sendKey(key, true);
      }
    }
    keyboard_->flush();
  }

  std::unique_ptr<X11Connection> x11_;
  std::unique_ptr<X11Keyboard> keyboard_;
};

TEST_F(Keyboard, HeldStateFollowsSentKeysAndGenericControlMeansEitherSide) {
  EXPECT_FALSE(keyboard_->isKeyHeld(kControl));
  ASSERT_TRUE(keyboard_->sendKey(kRightControl, false));
  keyboard_->flush();
  EXPECT_TRUE(keyboard_->isKeyHeld(kRightControl));
  EXPECT_FALSE(keyboard_->isKeyHeld(kLeftControl));
  EXPECT_TRUE(keyboard_->isKeyHeld(kControl));
  ASSERT_TRUE(keyboard_->sendKey(kRightControl, true));
  keyboard_->flush();
  EXPECT_FALSE(keyboard_->isKeyHeld(kControl));

  // Keys are the keymap's: left Control is "c" minus 17 on a pc keyboard (evdev 29 + 8).
  EXPECT_EQ(keyboard_->keycodeFor(kLeftControl), 37u);
  EXPECT_EQ(keyboard_->keycodeFor(kV), 55u);
  EXPECT_EQ(keyboard_->keycodeFor(0x41), 0u);
  EXPECT_FALSE(keyboard_->sendKey(0x41, false));
}

TEST_F(Keyboard, ControlVReachesTheFocusedWindow) {
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted by XTest"));
  QLineEdit edit;
  edit.show();
  edit.activateWindow();
  ASSERT_TRUE(waitUntil([&] { return edit.hasFocus() && edit.isActiveWindow(); }));
  for (const auto& [key, release] :
       {std::pair{kControl, false}, {kV, false}, {kV, true}, {kControl, true}}) {
    ASSERT_TRUE(keyboard_->sendKey(key, release));
  }
  keyboard_->flush();
  EXPECT_TRUE(waitUntil([&] { return edit.text() == QStringLiteral("pasted by XTest"); }))
      << edit.text().toStdString();
}

}  // namespace
}  // namespace vellicor::runner::x11
