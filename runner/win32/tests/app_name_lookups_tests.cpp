// The Win32 lookups behind the foreground application's name, against helper processes with
// and without a version resource.
#include "app_name_lookups.h"
#include "runner/common/front_app_name.h"
#include "tests/child_process.h"
#include "wide_text.h"

#include <gtest/gtest.h>

namespace vellicor::win32 {
namespace {

HWND waitForWindowTitled(const std::wstring& title) {
  HWND found = nullptr;
  test_support::pumpMessagesUntil(
      [&] { return (found = FindWindowW(L"VellicorTestHelperWindow", title.c_str())) != nullptr; },
      15000);
  return found;
}

std::wstring helperPath(const wchar_t* name) {
  return test_support::executableFolder() + L"\\" + name;
}

TEST(AppNameLookupsTest, ProcessImagePathAndFileNameOfThisProcess) {
  const std::u16string path = toU16(processImagePath(GetCurrentProcessId()));
  EXPECT_EQ(runner::fileNamePart(path), u"runner_win32_services_tests.exe");
  EXPECT_EQ(processImagePath(0), L"");
}

TEST(AppNameLookupsTest, FileDescriptionUsesTheFirstTranslation) {
  EXPECT_EQ(fileDescription(helperPath(L"runner_win32_versioned_helper.exe")),
            L"Vellicor Test Helper");
  EXPECT_EQ(fileDescription(helperPath(L"runner_win32_plain_helper.exe")), std::nullopt);
  EXPECT_EQ(fileDescription(helperPath(L"no-such-file.exe")), std::nullopt);
}

TEST(AppNameLookupsTest, WindowsOfAnotherProcessNameTheirProcess) {
  test_support::RunningChild child(L"\"" + helperPath(L"runner_win32_versioned_helper.exe") +
                                   L"\" lookup-window child");
  ASSERT_TRUE(child.started());
  HWND window = waitForWindowTitled(L"lookup-window");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(windowProcessId(window), child.processId());
  EXPECT_EQ(runner::fileNamePart(toU16(processImagePath(windowProcessId(window)))),
            u"runner_win32_versioned_helper.exe");
  EXPECT_EQ(windowTitle(window), L"lookup-window");

  ASSERT_TRUE(test_support::pumpMessagesUntil(
      [&] { return FindWindowExW(window, nullptr, L"STATIC", nullptr) != nullptr; }, 5000));
  int visited = 0;
  HWND childWindow = nullptr;
  forEachChildWindow(window, [&](HWND child) {
    ++visited;
    childWindow = child;
    return false;
  });
  EXPECT_EQ(visited, 1);
  EXPECT_EQ(windowProcessId(childWindow), child.processId());
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(child.waitForExit(10000), DWORD{0});
}

TEST(AppNameLookupsTest, TitleIsCutToTheBuffer) {
  const std::wstring longTitle(200, L'x');
  HWND window = CreateWindowExW(0, L"STATIC", longTitle.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
  EXPECT_EQ(windowTitle(window), std::wstring(127, L'x'));
  EXPECT_EQ(windowTitle(nullptr), L"");
  DestroyWindow(window);
}

// Wine lacks these: the executable still loads (the function is looked up at run time) and the
// lookups answer none, so the name chain goes on to the next source.
TEST(AppNameLookupsTest, ShellSourcesMissingUnderWineAnswerNone) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND window = CreateWindowExW(0, L"STATIC", L"w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  const bool hasAumidFunction =
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetApplicationUserModelId") != nullptr;
  if (!hasAumidFunction) {
    EXPECT_EQ(processAppUserModelId(GetCurrentProcessId()), std::nullopt);
  }
  EXPECT_EQ(processAppUserModelId(0), std::nullopt);
  EXPECT_EQ(windowStringProperty(window, kAppUserModelIdKey), std::nullopt);
  EXPECT_EQ(shellDisplayName(L""), std::nullopt);
  EXPECT_EQ(loadIndirectString(L""), std::nullopt);
  EXPECT_EQ(loadIndirectString(L"plain text"), L"plain text");
  DestroyWindow(window);
  CoUninitialize();
}

}  // namespace
}  // namespace vellicor::win32
