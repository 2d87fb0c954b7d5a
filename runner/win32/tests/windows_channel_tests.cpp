// "vellicor/windows" on the runner window, called as the application calls it: through the
// stand-in engine's messenger, answered on the UI thread with Win32 behind it.
#include "platform/channel/standard_method_codec.h"
#include "runner/common/runner_messages.h"
#include "runner/common/text_conversion.h"
#include "tests/child_process.h"
#include "tests/edit_window.h"
#include "tests/runner_fixture.h"
#include "tests/test_images.h"
#include "wide_text.h"

#include <thread>

namespace vellicor::win32 {
namespace {

using channel::EncodableMap;
using channel::EncodableValue;
using channel::MethodResponse;

class WindowsChannelTest : public test_support::RunnerWindowTest {
 protected:
  void SetUp() override {
    RunnerWindowTest::SetUp();
    ASSERT_TRUE(createRunnerWindow(96));
    application_ = std::make_unique<channel::MethodChannel>(engine()->applicationMessenger(),
                                                            runner::kWindowsChannelName);
  }
  void TearDown() override {
    application_.reset();
    RunnerWindowTest::TearDown();
  }

  // Sends a call from the application side and pumps the UI thread until the reply.
  MethodResponse call(const std::string& method, EncodableValue arguments = {}) {
    std::optional<MethodResponse> reply;
    application_->invokeMethod(method, std::move(arguments),
                               [&](MethodResponse response) { reply = std::move(response); });
    test_support::pumpMessagesUntil([&] { return reply.has_value(); }, 5000);
    return reply.value_or(MethodResponse::failure({"no-reply", {}, {}}));
  }

  std::unique_ptr<channel::MethodChannel> application_;
};

TEST_F(WindowsChannelTest, CallsFromAnotherThreadAreAnsweredOnTheUiThread) {
  const DWORD uiThread = GetCurrentThreadId();
  DWORD replyThread = 0;
  std::vector<std::uint8_t> replyBytes;
  bool replied = false;
  StandInEngine* hosted = engine();
  std::thread sender([&] {
    hosted->applicationMessenger().send(
        runner::kWindowsChannelName,
        channel::StandardMethodCodec::encodeMethodCall({"isHighContrast", {}}),
        [&](std::vector<std::uint8_t> bytes) {
          replyThread = GetCurrentThreadId();
          replyBytes = std::move(bytes);
          replied = true;
        });
  });
  sender.join();
  ASSERT_TRUE(test_support::pumpMessagesUntil([&] { return replied; }, 5000));
  EXPECT_EQ(replyThread, uiThread);
  auto decoded = channel::StandardMethodCodec::decodeResponse(replyBytes);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value(), MethodResponse::success(false));
}

TEST_F(WindowsChannelTest, UnknownMethodsAreNotImplemented) {
  EXPECT_EQ(call("noSuchMethod"), MethodResponse::notImplemented());
}

TEST_F(WindowsChannelTest, ShowActivateShowsTheHiddenWindowInFront) {
  EXPECT_EQ(call("showActivate"), MethodResponse::success(true));
  EXPECT_TRUE(IsWindowVisible(window()));
  EXPECT_TRUE(
      test_support::pumpMessagesUntil([&] { return GetForegroundWindow() == window(); }, 2000));
}

TEST_F(WindowsChannelTest, WindowPlacementMethodsMoveTheRunnerWindow) {
  EXPECT_EQ(call("moveWindowNA", EncodableMap{{"x", 100.7}, {"y", 20.2}, {"scaleFactor", 1.5}}),
            MethodResponse::success(true));
  RECT rect{};
  GetWindowRect(window(), &rect);
  EXPECT_EQ(rect.left, 151);
  EXPECT_EQ(rect.top, 30);

  EXPECT_EQ(call("centerWindow"), MethodResponse::success(true));
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(window(), &rect);
  EXPECT_EQ(rect.left, (work.left + work.right - 500) / 2);
  EXPECT_EQ(rect.top, (work.top + work.bottom - 600) / 2);

  EXPECT_EQ(call("setFrameChanged"), MethodResponse::success(true));
  // Wine has no DWM frame bounds: the window rectangle stands in, so no invisible borders.
  EXPECT_EQ(call("getDwmBounds"), MethodResponse::success(0));
}

TEST_F(WindowsChannelTest, CopyImageOwnsTheClipboardWithTheRunnerWindow) {
  test_support::ScratchFolder folder;
  const auto path = folder.file(L"copied.png");
  test_support::writePng(path, 3, 3, test_support::gradientPixel);
  EXPECT_EQ(call("copyImage", EncodableMap{{"imagePath", runner::toUtf8(toU16(path.wstring()))}}),
            MethodResponse::success(true));
  EXPECT_EQ(GetClipboardOwner(), window());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(call("copyImage", EncodableMap{{"imagePath", "C:\\no\\such.png"}}),
            MethodResponse::success(false));
}

class PasteTest : public WindowsChannelTest {
 protected:
  static void press(WORD key, bool release) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
  }
  static bool held(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }
};

TEST_F(PasteTest, PastesIntoTheFocusedEditWithNothingHeld) {
  test_support::EditWindow target;
  ASSERT_TRUE(target.focus());
  ASSERT_TRUE(test_support::putClipboardUnicode(L"first"));
  EXPECT_EQ(call("simulatePaste"), MethodResponse::success(true));
  EXPECT_TRUE(test_support::pumpMessagesUntil([&] { return target.text() == L"first"; }, 3000));
  EXPECT_FALSE(held(VK_CONTROL));
}

TEST_F(PasteTest, PastesWithControlShiftHeldAndPressesShiftAgain) {
  test_support::EditWindow target;
  ASSERT_TRUE(target.focus());
  ASSERT_TRUE(test_support::putClipboardUnicode(L"second"));
  press(VK_LCONTROL, false);
  press(VK_LSHIFT, false);
  ASSERT_TRUE(
      test_support::pumpMessagesUntil([] { return held(VK_LCONTROL) && held(VK_LSHIFT); }, 2000));
  EXPECT_EQ(call("simulatePaste"), MethodResponse::success(true));
  EXPECT_TRUE(test_support::pumpMessagesUntil([&] { return target.text() == L"second"; }, 3000));
  test_support::pumpMessagesUntil([] { return false; }, 100);
  EXPECT_TRUE(held(VK_LSHIFT));
  EXPECT_TRUE(held(VK_LCONTROL));
  press(VK_LSHIFT, true);
  press(VK_LCONTROL, true);
  test_support::pumpMessagesUntil([] { return !held(VK_LSHIFT) && !held(VK_LCONTROL); }, 2000);
}

class FrontAppNameTest
    : public WindowsChannelTest,
      public ::testing::WithParamInterface<std::pair<const wchar_t*, const char*>> {};

TEST_P(FrontAppNameTest, NamesTheForegroundProgram) {
  const auto [program, expected] = GetParam();
  const std::wstring title = std::wstring(L"front-") + program;
  test_support::RunningChild child(L"\"" + test_support::executableFolder() + L"\\" + program +
                                   L"\" " + title);
  ASSERT_TRUE(child.started());
  HWND helper = nullptr;
  ASSERT_TRUE(test_support::pumpMessagesUntil(
      [&] {
        helper = FindWindowW(L"VellicorTestHelperWindow", title.c_str());
        return helper != nullptr && GetForegroundWindow() == helper;
      },
      15000));
  EXPECT_EQ(call("getFrontAppName"), MethodResponse::success(std::string(expected)));
  PostMessageW(helper, WM_CLOSE, 0, 0);
  child.waitForExit(10000);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutVersionResource, FrontAppNameTest,
                         ::testing::Values(std::make_pair(L"runner_win32_versioned_helper.exe",
                                                          "Vellicor Test Helper"),
                                           std::make_pair(L"runner_win32_plain_helper.exe",
                                                          "runner_win32_plain_helper.exe")));

}  // namespace
}  // namespace vellicor::win32
