// The runner window under Wine: creation, styles, DPI scaling, hit-test bands, plugin order,
// the private messages and the window class's lifetime.
#include "engine/platform_plugins.h"
#include "runner_main.h"
#include "tests/child_process.h"
#include "tests/runner_fixture.h"

#include <windowsx.h>

namespace vellicor::win32 {
namespace {

using test_support::RunnerWindowTest;

RECT windowRectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

TEST_F(RunnerWindowTest, CreatedHiddenAsAnOpaqueTopmostToolWindowWithItsClass) {
  ASSERT_TRUE(createRunnerWindow(96));
  EXPECT_FALSE(IsWindowVisible(window()));
  // Masks just the three bits under test: WS_CAPTION must be clear while WS_POPUP and
  // WS_THICKFRAME are set, and other style bits may vary.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window(), GWL_STYLE)) &
                (WS_POPUP | WS_THICKFRAME | WS_CAPTION),
            static_cast<DWORD>(WS_POPUP | WS_THICKFRAME));
  const DWORD extended = static_cast<DWORD>(GetWindowLongW(window(), GWL_EXSTYLE));
  EXPECT_EQ(extended & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
            static_cast<DWORD>(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(window(), nullptr, &alpha, &flags));
  // A layered window with alpha 255 under LWA_ALPHA draws fully opaque.
  EXPECT_EQ(alpha, 255);
  EXPECT_TRUE(flags & LWA_ALPHA);
  wchar_t className[128] = {};
  GetClassNameW(window(), className, 128);
  EXPECT_STREQ(className, kWindowClassName);
  wchar_t title[64] = {};
  GetWindowTextW(window(), title, 64);
  EXPECT_STREQ(title, L"Vellicor");
}

TEST_F(RunnerWindowTest, OriginAndSizeScaleWithTheMonitorDpi) {
  struct Case {
    UINT dpi;
    RECT expected;
  };
  // Each rectangle is the 96-DPI origin (10, 10) and size 500 x 600 scaled by dpi / 96. At 144
  // that is origin 15 and size 750 x 900, so right 765 and bottom 915. At 120 the size is 625 x
  // 750 and the origin of 12.5 is expected as 12, giving 637 and 762.
  for (const Case& c : {Case{96, {10, 10, 510, 610}}, Case{144, {15, 15, 765, 915}},
                        Case{120, {12, 12, 637, 762}}}) {
    ASSERT_TRUE(createRunnerWindow(c.dpi));
    const RECT rect = windowRectOf(window());
    EXPECT_EQ(rect.left, c.expected.left) << c.dpi;
    EXPECT_EQ(rect.top, c.expected.top) << c.dpi;
    EXPECT_EQ(rect.right, c.expected.right) << c.dpi;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << c.dpi;
    // Destroys the window before the next case creates one at another DPI.
    window_.reset();
  }
}

TEST_F(RunnerWindowTest, ClientKeepsAOnePixelBorderAndTheViewFillsIt) {
  ASSERT_TRUE(createRunnerWindow(96));
  const UINT dpi = GetDpiForWindow(window());
  // One pixel at 96 DPI, scaled with the window, taken off both sides of each axis: 500 - 2 = 498
  // wide at 96 DPI.
  const int border = MulDiv(1, static_cast<int>(dpi), 96);
  RECT client{};
  GetClientRect(window(), &client);
  EXPECT_EQ(client.right, 500 - 2 * border);
  EXPECT_EQ(client.bottom, 600 - 2 * border);

  HWND view = engine()->view();
  EXPECT_EQ(GetParent(view), window());
  RECT viewRect{};
  GetClientRect(view, &viewRect);
  EXPECT_EQ(viewRect.right, client.right);
  EXPECT_EQ(viewRect.bottom, client.bottom);
  // The library records the last view size and project it was handed, so these lines check what
  // reached the engine, not only the child window.
  EXPECT_EQ(library_->lastViewSize().cx, client.right);
  EXPECT_EQ(library_->lastViewSize().cy, client.bottom);
  EXPECT_EQ(library_->lastProject().entryArguments, std::vector<std::string>{"--flag"});

  // Resizing moves the view along.
  SetWindowPos(window(), nullptr, 0, 0, 300, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // SetWindowPos resizes synchronously, so the view must already follow without pumping messages.
  GetClientRect(window(), &client);
  GetClientRect(view, &viewRect);
  EXPECT_EQ(viewRect.right, client.right);
  EXPECT_EQ(viewRect.bottom, client.bottom);
}

TEST_F(RunnerWindowTest, HitTestResizesFromTheFrameBandInsideEveryEdge) {
  ASSERT_TRUE(createRunnerWindow(96));
  const RECT insets = window_->frameInsets();
  // Bands wider than one pixel are needed so the last point inside a band and the first point past
  // it are distinct cases.
  ASSERT_GT(insets.left, 1);
  ASSERT_GT(insets.top, 1);
  RECT client{};
  GetClientRect(window(), &client);
  // WM_NCHITTEST takes screen coordinates, so client points are converted first.
  auto hitAt = [&](int x, int y) {
    POINT screen{x, y};
    ClientToScreen(window(), &screen);
    return SendMessageW(window(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  };
  const int midX = client.right / 2, midY = client.bottom / 2;
  const int farX = client.right - 1, farY = client.bottom - 1;
  struct Case {
    int x, y;
    LRESULT expected;
  };
  for (const Case& c : {
           // Corners beat the side bands. The left band covers x below insets.left, and the right
           // band covers x above client.right - insets.right. The point exactly at each inset is
           // already client.
           Case{0, 0, HTTOPLEFT},
           Case{farX, 0, HTTOPRIGHT},
           Case{0, farY, HTBOTTOMLEFT},
           Case{farX, farY, HTBOTTOMRIGHT},
           Case{insets.left - 1, midY, HTLEFT},
           Case{insets.left, midY, HTCLIENT},
           Case{midX, insets.top - 1, HTTOP},
           Case{client.right - insets.right + 1, midY, HTRIGHT},
           Case{client.right - insets.right, midY, HTCLIENT},
           Case{midX, client.bottom - insets.bottom + 1, HTBOTTOM},
           Case{midX, midY, HTCLIENT},
       }) {
    EXPECT_EQ(hitAt(c.x, c.y), c.expected) << c.x << ", " << c.y;
  }
}

TEST_F(RunnerWindowTest, DpiChangeTakesTheSuggestedRectangle) {
  ASSERT_TRUE(createRunnerWindow(96));
  const RECT insets = window_->frameInsets();
  // The suggested rectangle is 750 x 900, the 144-DPI size, and the window must take it exactly as
  // given.
  RECT suggested{30, 40, 780, 940};
  EXPECT_EQ(SendMessageW(window(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                         reinterpret_cast<LPARAM>(&suggested)),
            0);
  const RECT rect = windowRectOf(window());
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 40);
  EXPECT_EQ(rect.right, 780);
  EXPECT_EQ(rect.bottom, 940);
  // The frame insets are expected unchanged by the DPI message.
  const RECT after = window_->frameInsets();
  EXPECT_EQ(after.left, insets.left);
  EXPECT_EQ(after.bottom, insets.bottom);
  // Handling the DPI change must not show the hidden window.
  EXPECT_FALSE(IsWindowVisible(window()));
}

TEST_F(RunnerWindowTest, PluginsRegisterInTheirFixedOrder) {
  ASSERT_TRUE(createRunnerWindow(96));
  std::vector<std::string> expected;
  for (const PlatformPlugin& plugin : platformPlugins()) {
    expected.emplace_back(plugin.name);
  }
  expected.emplace_back("TestProbe");  // the fixture's own, after the window was created
  EXPECT_EQ(engine()->registeredPlugins(), expected);
  // Index 14 pins how many plugins come before WindowManagementPlugin, so inserting or reordering
  // plugins fails here.
  EXPECT_EQ(expected.front(), "ClipboardWatcherPlugin");
  EXPECT_EQ(expected[14], "WindowManagementPlugin");
}

TEST_F(RunnerWindowTest, FontChangesReachTheEngine) {
  ASSERT_TRUE(createRunnerWindow(96));
  SendMessageW(window(), WM_FONTCHANGE, 0, 0);
  // Each WM_FONTCHANGE is forwarded to the engine once.
  EXPECT_EQ(engine()->fontReloads(), 1);
}

TEST_F(RunnerWindowTest, InstanceMessageShowsAHiddenWindowAndIgnoresAVisibleOne) {
  ASSERT_TRUE(createRunnerWindow(96));
  // Posted rather than sent, so it is handled only while the loop below pumps messages.
  PostMessageW(window(), runner::kInstanceMessage, runner::kInstanceShowParam, 0);
  EXPECT_TRUE(
      test_support::pumpMessagesUntil([&] { return sawMessage(WM_SHOWWINDOW, TRUE); }, 2000));

  ShowWindow(window(), SW_SHOWNOACTIVATE);
  // Clears the record so only messages that follow, with the window already visible, count.
  seen_.clear();
  PostMessageW(window(), runner::kInstanceMessage, runner::kInstanceShowParam, 0);
  // Waits for the instance message itself, then pumps 100 ms more so a late show would still be
  // caught before the check.
  test_support::pumpMessagesUntil([&] { return sawMessage(runner::kInstanceMessage, 1); }, 2000);
  test_support::pumpMessagesUntil([] { return false; }, 100);
  EXPECT_FALSE(sawMessage(WM_SHOWWINDOW, TRUE));

  // Other values do nothing.
  PostMessageW(window(), runner::kInstanceMessage, 7, 0);
  test_support::pumpMessagesUntil([] { return false; }, 50);
  // An unknown parameter must leave the window alive.
  EXPECT_TRUE(IsWindow(window()));
}

TEST_F(RunnerWindowTest, DestroyMessageEndsTheWindowAndTheClassGoesWithTheLastObject) {
  ASSERT_TRUE(createRunnerWindow(96));
  HWND handle = window();
  PostMessageW(handle, runner::kInstanceMessage, runner::kInstanceDestroyParam, 0);
  EXPECT_TRUE(test_support::pumpMessagesUntil([&] { return !IsWindow(handle); }, 2000));
  // The handle, view controller and engine are dropped, but the C++ object still exists, which is
  // why one live window is still counted.
  EXPECT_EQ(window_->windowHandle(), nullptr);
  EXPECT_EQ(window_->viewController(), nullptr);
  EXPECT_EQ(library_->currentEngine(), nullptr);
  EXPECT_EQ(Win32Window::liveWindowCount(), 1);
  // Releasing the last object unregisters the window class, so the system no longer finds it by
  // name.
  window_.reset();
  EXPECT_EQ(Win32Window::liveWindowCount(), 0);
  EXPECT_FALSE(Win32Window::windowClassRegistered());
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClassName, &info));
  // The class registers again for the next window.
  ASSERT_TRUE(createRunnerWindow(96));
  EXPECT_TRUE(Win32Window::windowClassRegistered());
}

TEST_F(RunnerWindowTest, EngineThatCannotStartFailsTheCreation) {
  // A fresh library makes failNextCreation apply to this window only. The failed engine must make
  // createPopupWindow return false and leave no windows channel.
  library_ = std::make_unique<StandInEngineLibrary>(96);
  library_->failNextCreation();
  window_ = std::make_unique<EngineWindow>(*library_, EngineProject{});
  EXPECT_FALSE(window_->createPopupWindow(kWindowTitle, POINT{10, 10}, SIZE{500, 600}));
  EXPECT_EQ(window_->windowsChannel(), nullptr);
}

// The body of wWinMain in this process: 0 after the loop ends, 1 when the engine fails.
TEST(RunRunnerTest, ExitsZeroWhenTheWindowIsDestroyedAndOneWhenTheEngineFails) {
  // Static because a capture-less timer callback can reach it. Reset so a repeated run of the test
  // starts from false.
  static bool posted = false;
  posted = false;
  StandInEngineLibrary library(96);
  // A thread timer with no window fires while runRunner pumps its loop. Every 50 ms it looks for
  // the runner window by class name, posts the destroy message once, then kills itself.
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR timer, DWORD) {
    if (HWND runner = FindWindowExW(nullptr, nullptr, kWindowClassName, nullptr)) {
      PostMessageW(runner, runner::kInstanceMessage, runner::kInstanceDestroyParam, 0);
      posted = true;
      KillTimer(nullptr, timer);
    }
  });
  // The first token of the command line is the program. The rest, "/startup", becomes the entry
  // arguments.
  EXPECT_EQ(runRunner(library, L"vellicor.exe /startup"), 0);
  EXPECT_TRUE(posted);
  EXPECT_EQ(library.lastProject().entryArguments, std::vector<std::string>{"/startup"});
  EXPECT_EQ(library.lastProject().dataFolder.filename(), L"data");
  // runRunner unregisters the class again before it returns.
  EXPECT_FALSE(Win32Window::windowClassRegistered());

  library.failNextCreation();
  EXPECT_EQ(runRunner(library, L"vellicor.exe"), 1);
}

}  // namespace
}  // namespace vellicor::win32
