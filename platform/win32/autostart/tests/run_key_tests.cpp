/*
 * Exercises RunKeyEntry against the real registry under HKEY_CURRENT_USER. The fixture tests use a
 * per-process scratch key that is deleted before and after each test, so runs neither see
 * leftovers nor touch the real Run key. Only the last test writes to the real Run key, under a
 * value name of its own, and it removes that value again.
 */
#include "run_key_entry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace vellicor::platform::win32 {
namespace {

constexpr wchar_t kExe[] = L"C:\\Program Files\\Vellicor\\vellicor.exe";

std::wstring testKey() {
  // The process id keeps test runs in parallel processes from sharing a key.
  return L"Software\\Vellicor Tests\\Run-" + std::to_wstring(GetCurrentProcessId());
}

// The value's type and data; type 0 when it is missing.
std::pair<DWORD, std::wstring> readValue(const std::wstring& subKey, const std::wstring& name) {
  wchar_t data[512] = {};
  DWORD size = sizeof(data);
  DWORD type = 0;
  // RRF_RT_ANY accepts any value type. A missing value and a read error both come back as type 0
  // with empty text.
  if (RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name.c_str(), RRF_RT_ANY, &type, data,
                   &size) != ERROR_SUCCESS) {
    return {0, L""};
  }
  // Only REG_SZ data is turned into text; other types report just their type.
  return {type, type == REG_SZ ? std::wstring(data) : std::wstring()};
}

class RunKeyTest : public ::testing::Test {
 protected:
  // Deleting the tree first clears a key left by an earlier run that had the same process id.
  RunKeyTest() { RegDeleteTreeW(HKEY_CURRENT_USER, testKey().c_str()); }
  ~RunKeyTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, testKey().c_str()); }
};

TEST_F(RunKeyTest, AMissingRunKeyIsCreatedNotAFailure) {
  RunKeyEntry entry(L"Vellicor", kExe, testKey());
  // exists() opens the key through RegCreateKeyExW, so the query alone creates the missing key,
  // which the open below confirms.
  EXPECT_FALSE(entry.exists());
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, testKey().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RunKeyTest, RuleCreatesTheQuotedCommandRemovesItAndNeverRewrites) {
  RunKeyEntry entry(L"Vellicor", kExe, testKey());
  autostart::applyStartAtLogin(true, entry);
  EXPECT_EQ(readValue(testKey(), L"Vellicor"),
            (std::pair<DWORD, std::wstring>{
                REG_SZ, L"\"C:\\Program Files\\Vellicor\\vellicor.exe\" /startup"}));

  // Same value name with a different executable path, standing for an install in another place.
  RunKeyEntry moved(L"Vellicor", L"D:\\Apps\\vellicor.exe", testKey());
  autostart::applyStartAtLogin(true, moved);  // an older install's value stays
  EXPECT_EQ(readValue(testKey(), L"Vellicor").second,
            L"\"C:\\Program Files\\Vellicor\\vellicor.exe\" /startup");

  autostart::applyStartAtLogin(false, moved);
  EXPECT_EQ(readValue(testKey(), L"Vellicor").first, 0u);
  // A second disable must not throw even though the value is already gone.
  autostart::applyStartAtLogin(false, moved);
  EXPECT_NO_THROW(moved.remove());  // already gone
}

TEST_F(RunKeyTest, AValueOfAnotherTypeIsPresent) {
  const DWORD one = 1;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, testKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // A DWORD value under the application's name, which exists() must still report.
  RegSetValueExW(key, L"Vellicor", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
  RegCloseKey(key);
  RunKeyEntry entry(L"Vellicor", kExe, testKey());
  EXPECT_TRUE(entry.exists());
  autostart::applyStartAtLogin(true, entry);
  // Enabling leaves the value of another type untouched.
  EXPECT_EQ(readValue(testKey(), L"Vellicor").first, static_cast<DWORD>(REG_DWORD));
  autostart::applyStartAtLogin(false, entry);
  EXPECT_FALSE(entry.exists());
}

TEST(RunKey, TheCurrentUsersRunKeyTakesTheValue) {
  // No sub-key is given, so the default kRunKey is used.
  RunKeyEntry entry(L"Vellicor Run Key Test", kExe);
  entry.remove();
  EXPECT_FALSE(entry.exists());
  entry.create();
  EXPECT_EQ(readValue(kRunKey, L"Vellicor Run Key Test").second,
            L"\"C:\\Program Files\\Vellicor\\vellicor.exe\" /startup");
  entry.remove();
  EXPECT_FALSE(entry.exists());
}

}  // namespace
}  // namespace vellicor::platform::win32
