// Synthetic keystrokes into an EDIT control, and the low-level mouse hook fed by SendInput.
#include "key_input.h"
#include "mouse_hook.h"
#include "tests/child_process.h"
#include "tests/edit_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace vellicor::win32 {
namespace {

void moveCursorTo(int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = (x * 65536 + GetSystemMetrics(SM_CXSCREEN) / 2) / GetSystemMetrics(SM_CXSCREEN);
  input.mi.dy = (y * 65536 + GetSystemMetrics(SM_CYSCREEN) / 2) / GetSystemMetrics(SM_CYSCREEN);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(input));
}

TEST(KeyInputTest, ControlVInputsPasteIntoTheFocusedEdit) {
  test_support::EditWindow target;
  ASSERT_TRUE(target.focus());
  ASSERT_TRUE(test_support::putClipboardUnicode(L"pasted text"));
  const std::vector<runner::KeyInput> inputs{{VK_CONTROL, false, false},
                                             {'V', false, false},
                                             {'V', true, false},
                                             {VK_CONTROL, true, false}};
  ASSERT_EQ(sendKeyInputs(inputs), 4u);
  EXPECT_TRUE(
      test_support::pumpMessagesUntil([&] { return target.text() == L"pasted text"; }, 3000))
      << "edit holds: " << std::string(target.text().begin(), target.text().end());
  EXPECT_FALSE(isKeyHeld(VK_CONTROL));
}

TEST(KeyInputTest, HeldStateFollowsSentInputs) {
  test_support::EditWindow target;
  ASSERT_TRUE(target.focus());
  ASSERT_EQ(sendKeyInputs(std::vector<runner::KeyInput>{{VK_LSHIFT, false, false}}), 1u);
  test_support::pumpMessagesUntil([] { return isKeyHeld(VK_LSHIFT); }, 1000);
  EXPECT_TRUE(isKeyHeld(VK_LSHIFT));
  ASSERT_EQ(sendKeyInputs(std::vector<runner::KeyInput>{{VK_LSHIFT, true, false}}), 1u);
  test_support::pumpMessagesUntil([] { return !isKeyHeld(VK_LSHIFT); }, 1000);
  EXPECT_FALSE(isKeyHeld(VK_LSHIFT));
}

TEST(MouseHookTest, MovesReachTheCallbackUntilTheHookIsRemoved) {
  std::vector<POINT> seen;
  ASSERT_TRUE(installMouseMoveHook([&](POINT point) { seen.push_back(point); }));
  EXPECT_TRUE(mouseMoveHookInstalled());
  // A second install keeps the hook and replaces the callback.
  std::vector<POINT> replaced;
  ASSERT_TRUE(installMouseMoveHook([&](POINT point) { replaced.push_back(point); }));
  moveCursorTo(300, 400);
  EXPECT_TRUE(test_support::pumpMessagesUntil([&] { return !replaced.empty(); }, 3000));
  EXPECT_TRUE(seen.empty());
  ASSERT_FALSE(replaced.empty());
  EXPECT_EQ(replaced.back().x, 300);
  EXPECT_EQ(replaced.back().y, 400);

  removeMouseMoveHook();
  EXPECT_FALSE(mouseMoveHookInstalled());
  const std::size_t before = replaced.size();
  moveCursorTo(310, 410);
  test_support::pumpMessagesUntil([] { return false; }, 200);
  EXPECT_EQ(replaced.size(), before);
}

}  // namespace
}  // namespace vellicor::win32
