// The single-instance rule across processes: vellicor.exe itself against a running window.
#include "tests/child_process.h"
#include "tests/runner_fixture.h"

namespace vellicor::win32 {
namespace {

std::wstring runnerExecutable() {
  return L"\"" + test_support::executableFolder() + L"\\vellicor.exe\"";
}

class InstanceTest : public test_support::RunnerWindowTest {};

TEST_F(InstanceTest, SecondInstanceExitsZeroAndTheHiddenWindowIsToldToShow) {
  ASSERT_TRUE(createRunnerWindow(96));
  ASSERT_FALSE(IsWindowVisible(window()));
  auto second = test_support::runChild(runnerExecutable());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->exitCode, 0u);
  EXPECT_TRUE(
      test_support::pumpMessagesUntil([&] { return sawMessage(WM_SHOWWINDOW, TRUE); }, 3000));
}

TEST(RunnerProcessTest, DestroyParameterEndsTheRunningInstanceWithExitCodeZero) {
  test_support::RunningChild runner(runnerExecutable());
  ASSERT_TRUE(runner.started());
  HWND window = nullptr;
  ASSERT_TRUE(test_support::pumpMessagesUntil(
      [&] {
        return (window = FindWindowExW(nullptr, nullptr, kWindowClassName, nullptr)) != nullptr;
      },
      15000));
  EXPECT_FALSE(IsWindowVisible(window));
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  EXPECT_EQ(owner, runner.processId());
  PostMessageW(window, runner::kInstanceMessage, runner::kInstanceDestroyParam, 0);
  EXPECT_EQ(runner.waitForExit(10000), DWORD{0});
}

// Wine takes the DPI from LogPixels when a process starts; vellicor.exe's manifest makes it
// per-monitor aware, so its window is created at (15, 15) with 750 x 900 pixels at 144 DPI.
TEST(RunnerProcessTest, CreatedAtTheScaledOriginAndSizeAt144Dpi) {
  const wchar_t* desktop = L"Control Panel\\Desktop";
  DWORD saved = 0, savedSize = sizeof(saved);
  const bool hadValue = RegGetValueW(HKEY_CURRENT_USER, desktop, L"LogPixels", RRF_RT_REG_DWORD,
                                     nullptr, &saved, &savedSize) == ERROR_SUCCESS;
  const DWORD dpi = 144;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, desktop, L"LogPixels", REG_DWORD, &dpi, sizeof(dpi)),
            ERROR_SUCCESS);
  test_support::RunningChild runner(runnerExecutable());
  HWND window = nullptr;
  const bool found = test_support::pumpMessagesUntil(
      [&] {
        return (window = FindWindowExW(nullptr, nullptr, kWindowClassName, nullptr)) != nullptr;
      },
      15000);
  if (hadValue) {
    RegSetKeyValueW(HKEY_CURRENT_USER, desktop, L"LogPixels", REG_DWORD, &saved, sizeof(saved));
  } else {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, desktop, L"LogPixels");
  }
  ASSERT_TRUE(found);
  // Read in the runner's own (physical) coordinates.
  DPI_AWARENESS_CONTEXT previous =
      SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  RECT rect{};
  GetWindowRect(window, &rect);
  SetThreadDpiAwarenessContext(previous);
  EXPECT_EQ(rect.left, 15);
  EXPECT_EQ(rect.top, 15);
  EXPECT_EQ(rect.right - rect.left, 750);
  EXPECT_EQ(rect.bottom - rect.top, 900);
  PostMessageW(window, runner::kInstanceMessage, runner::kInstanceDestroyParam, 0);
  EXPECT_EQ(runner.waitForExit(10000), DWORD{0});
}

TEST(RunnerProcessTest, ResourcesCarryTheVersionAndTheIcon) {
  const std::wstring path = test_support::executableFolder() + L"\\vellicor.exe";
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON), nullptr);
  HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
  const auto* directory = static_cast<const WORD*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(directory[2], 8);  // images in the group
  EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST), nullptr);
  FreeLibrary(module);

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  for (const auto& [name, expected] :
       {std::pair{L"FileDescription", L"Vellicor"}, std::pair{L"ProductName", L"Vellicor"},
        std::pair{L"FileVersion", L"" VELLICOR_PRODUCT_VERSION},
        std::pair{L"ProductVersion", L"" VELLICOR_PRODUCT_VERSION}}) {
    void* text = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), &text, &length));
    EXPECT_STREQ(static_cast<const wchar_t*>(text), expected);
  }
}

}  // namespace
}  // namespace vellicor::win32
