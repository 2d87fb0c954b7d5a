#pragma once
// Settings the runner reads from the current user's registry hive.

#include <windows.h>

#include <optional>
#include <string>

namespace vellicor::win32 {

// The DWORD value name under HKEY_CURRENT_USER\subkey; none when the key or value is missing or
// the value is not a DWORD.
std::optional<DWORD> readCurrentUserDword(const std::wstring& subkey, const std::wstring& name);

// True only when "SystemUsesLightTheme" of the theme settings reads as 0.
bool isDarkTaskbar();

// False when the global "ToastEnabled" switch reads as 0, or when appUserModelId is not empty
// and its "Enabled" value under the notification settings reads as 0; true otherwise.
bool notificationsEnabledFor(const std::wstring& appUserModelId);

}  // namespace vellicor::win32
