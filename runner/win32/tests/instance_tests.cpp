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
        std::pair{L"FileVersion", L"1.0.5+13"}, std::pair{L"ProductVersion", L"1.0.5+13"}}) {
    void* text = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), &text, &length));
    EXPECT_STREQ(static_cast<const wchar_t*>(text), expected);
  }
}

}  // namespace
}  // namespace vellicor::win32
