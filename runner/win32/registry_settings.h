#pragma once
// Values the runner reads from the current user's registry hive.

#include <windows.h>

#include <optional>
#include <string>

namespace vellicor::win32 {

// The DWORD value name under HKEY_CURRENT_USER\subkey (RegGetValueW, RRF_RT_REG_DWORD); none
// when the key or value is missing or the value is not a DWORD.
std::optional<DWORD> readCurrentUserDword(const std::wstring& subkey, const std::wstring& name);

}  // namespace vellicor::win32
