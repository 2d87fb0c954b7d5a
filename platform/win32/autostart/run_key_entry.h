#pragma once

#include "core/autostart/start_at_login.h"

#include <string>

namespace vellicor::platform::win32 {

// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run
inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The start-at-login value of the current user: a REG_SZ under the Run key named after the
// application, data `"<executable path>" /startup`. Each call opens the key with full access
// (KEY_ALL_ACCESS), creating it when it does not exist, and closes it again; a registry error
// throws std::runtime_error naming the call and the Win32 error code.
class RunKeyEntry final : public autostart::StartAtLoginEntry {
 public:
  RunKeyEntry(std::wstring valueName, std::wstring executablePath, std::wstring subKey = kRunKey);

  // A value of that name of any type counts.
  bool exists() override;
  void create() override;
  // A value that is already gone counts as removed.
  void remove() override;

 private:
  std::wstring valueName_;
  std::wstring executablePath_;
  std::wstring subKey_;
};

}  // namespace vellicor::platform::win32
