#pragma once
// The Win32 lookups behind the foreground application's name: window and process queries,
// property-store values, shell display names and version resources. Each answers none (or an
// empty text) on failure and never throws. UI thread only (COM initialised for the apartment
// model, nested initialisations balanced).

#include <windows.h>

#include <propsys.h>

#include <functional>
#include <optional>
#include <string>

namespace vellicor::win32 {

// The application user model property keys (format 9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3).
extern const PROPERTYKEY kRelaunchDisplayNameResourceKey;  // property 4
extern const PROPERTYKEY kAppUserModelIdKey;               // property 5

DWORD windowProcessId(HWND window);
// At most 128 characters of GetWindowTextW.
std::wstring windowTitle(HWND window);
// Calls visit for every child window until it returns false.
void forEachChildWindow(HWND window, const std::function<bool(HWND)>& visit);

// QueryFullProcessImageNameW from 512 characters, doubling while the buffer is too small up to
// 32768 characters; empty on failure.
std::wstring processImagePath(DWORD processId);
// The version resource's FileDescription in its first language and code page.
std::optional<std::wstring> fileDescription(const std::wstring& executablePath);

// GetApplicationUserModelId, looked up in kernel32 at run time (absent before Windows 8 and
// under Wine: then none).
std::optional<std::wstring> processAppUserModelId(DWORD processId);

// A non-empty VT_LPWSTR or VT_BSTR value of the window's property store.
std::optional<std::wstring> windowStringProperty(HWND window, const PROPERTYKEY& key);

// The normal display name of the shell item with that parsing name (for an application user
// model id: "shell:AppsFolder\" + id); none for an empty name.
std::optional<std::wstring> shellDisplayName(const std::wstring& parsingName);

// SHLoadIndirectString into 512 characters; none on failure or an empty result.
std::optional<std::wstring> loadIndirectString(const std::wstring& resource);

}  // namespace vellicor::win32
