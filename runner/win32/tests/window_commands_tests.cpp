// Window commands on a real window under Wine; DWM frame bounds fall back where Wine lacks them.
#include "tests/child_process.h"
#include "window_commands.h"

#include <gtest/gtest.h>

namespace vellicor::win32 {
namespace {

class WindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"commands", WS_POPUP, 40, 50, 200, 100,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }
  HWND window_ = nullptr;
};

TEST_F(WindowCommandsTest, EveryCommandAnswersFalseWithoutAWindow) {
  EXPECT_FALSE(windowRect(nullptr));
  EXPECT_FALSE(extendedFrameBounds(nullptr));
  EXPECT_FALSE(moveWindowActivating(nullptr, 1, 2));
  EXPECT_FALSE(moveWindowNoActivate(nullptr, 1, 2));
  EXPECT_FALSE(showActivate(nullptr));
  EXPECT_FALSE(setFrameChanged(nullptr));
  EXPECT_FALSE(setBorderColor(nullptr, 0x112233));
}

TEST_F(WindowCommandsTest, MovesKeepTheSize) {
  ASSERT_TRUE(moveWindowNoActivate(window_, 151, 30));
  RECT rect = *windowRect(window_);
  EXPECT_EQ(rect.left, 151);
  EXPECT_EQ(rect.top, 30);
  EXPECT_EQ(rect.right - rect.left, 200);
  EXPECT_EQ(rect.bottom - rect.top, 100);
  ASSERT_TRUE(moveWindowActivating(window_, -5, 7));
  rect = *windowRect(window_);
  EXPECT_EQ(rect.left, -5);
  EXPECT_EQ(rect.top, 7);
  EXPECT_EQ(rect.right - rect.left, 200);
}

TEST_F(WindowCommandsTest, ShowActivateShowsAndBringsToTheForeground) {
  EXPECT_FALSE(IsWindowVisible(window_));
  ASSERT_TRUE(showActivate(window_));
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_TRUE(
      test_support::pumpMessagesUntil([&] { return GetForegroundWindow() == window_; }, 2000));
  EXPECT_TRUE(setFrameChanged(window_));
}

TEST_F(WindowCommandsTest, SystemQueriesAnswerWithoutFailing) {
  EXPECT_FALSE(isHighContrast());
  // Wine answers E_NOTIMPL for the extended frame bounds; Windows gives a rectangle.
  if (std::optional<RECT> frame = extendedFrameBounds(window_)) {
    EXPECT_GE(frame->right, frame->left);
  }
}

}  // namespace
}  // namespace vellicor::win32
