/*
 * Thin wrappers over Win32, shell and COM calls used to name the foreground application. Each
 * opens what it needs (a limited-information process handle, a COM apartment through
 * ScopedComInit, a property store or shell item), copies the text out, releases what the call
 * allocated and turns failure or an empty answer into none or an empty string. The wrappers share
 * no state and can be called in any order.
 */
#include "app_name_lookups.h"

#include "handles.h"
#include "runner/common/front_app_name.h"
#include "wide_text.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>
#include <winver.h>

#include <vector>

namespace vellicor::win32 {

namespace {

constexpr GUID kAppUserModelFormat = {
    0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}};

constexpr DWORD kFirstImagePathLength = 512;
constexpr DWORD kMaxImagePathLength = 32768;

KernelHandle openForQuery(DWORD processId) {
  // Limited query access is enough for the image name and the user model id.
  return KernelHandle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
}

std::optional<std::wstring> nonEmpty(std::wstring text) {
  if (text.empty()) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

const PROPERTYKEY kRelaunchDisplayNameResourceKey{kAppUserModelFormat, 4};
const PROPERTYKEY kAppUserModelIdKey{kAppUserModelFormat, 5};

DWORD windowProcessId(HWND window) {
  DWORD processId = 0;
  if (window != nullptr) {
    // A failed call leaves processId at 0, the same answer as for a null window.
    GetWindowThreadProcessId(window, &processId);
  }
  return processId;
}

std::wstring windowTitle(HWND window) {
  wchar_t title[128] = {};
  // Zero, for no title or a failure, gives an empty text.
  const int length = GetWindowTextW(window, title, 128);
  return std::wstring(title, length > 0 ? static_cast<std::size_t>(length) : 0);
}

void forEachChildWindow(HWND window, const std::function<bool(HWND)>& visit) {
  EnumChildWindows(
      window,
      [](HWND child, LPARAM context) -> BOOL {
        return (*reinterpret_cast<const std::function<bool(HWND)>*>(context))(child);
      },
      reinterpret_cast<LPARAM>(&visit));
}

std::wstring processImagePath(DWORD processId) {
  KernelHandle process = openForQuery(processId);
  if (!process) {
    return {};
  }
  // Tries 512, 1024, 2048, 4096, 8192, 16384 and 32768 characters, seven tries at most.
  for (DWORD capacity = kFirstImagePathLength; capacity <= kMaxImagePathLength; capacity *= 2) {
    std::wstring path(capacity, L'\0');
    DWORD length = capacity;
    if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) {
      // On success length holds the characters written without the terminator.
      path.resize(length);
      return path;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      return {};
    }
  }
  return {};
}

std::optional<std::wstring> fileDescription(const std::wstring& executablePath) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(executablePath.c_str(), &ignored);
  if (size == 0) {
    return std::nullopt;
  }
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(executablePath.c_str(), 0, size, block.data())) {
    return std::nullopt;
  }
  void* translation = nullptr;
  UINT translationSize = 0;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translation,
                      &translationSize) ||
      translation == nullptr || translationSize < 4) {
    return std::nullopt;
  }
  const auto* pair = static_cast<const WORD*>(translation);
  const std::wstring query = toWide(runner::fileDescriptionSubBlock(pair[0], pair[1]));
  void* text = nullptr;
  UINT textLength = 0;
  if (!VerQueryValueW(block.data(), query.c_str(), &text, &textLength) || text == nullptr ||
      textLength == 0) {
    return std::nullopt;
  }
  // textLength counts characters and may include the terminator.
  return nonEmpty(std::wstring(static_cast<const wchar_t*>(text)));
}

std::optional<std::wstring> processAppUserModelId(DWORD processId) {
  using GetIdFunction = LONG(WINAPI*)(HANDLE, UINT32*, PWSTR);
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  auto getId = kernel32 == nullptr ? nullptr
                                   : reinterpret_cast<GetIdFunction>(reinterpret_cast<void*>(
                                         GetProcAddress(kernel32, "GetApplicationUserModelId")));
  if (getId == nullptr) {
    return std::nullopt;
  }
  KernelHandle process = openForQuery(processId);
  if (!process) {
    return std::nullopt;
  }
  UINT32 length = 0;
  // The first call, with no buffer, only reports the needed length, the terminator included; any
  // other answer, such as for a process without an id, gives none.
  if (getId(process.get(), &length, nullptr) != ERROR_INSUFFICIENT_BUFFER || length == 0) {
    return std::nullopt;
  }
  std::wstring id(length, L'\0');
  if (getId(process.get(), &length, id.data()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  id.resize(wcsnlen(id.c_str(), id.size()));  // drops the terminator
  return nonEmpty(std::move(id));
}

std::optional<std::wstring> windowStringProperty(HWND window, const PROPERTYKEY& key) {
  ScopedComInit com;
  if (!com.usable()) {
    return std::nullopt;
  }
  ComPtr<IPropertyStore> store;
  if (FAILED(SHGetPropertyStoreForWindow(window, IID_IPropertyStore, store.putVoid()))) {
    return std::nullopt;
  }
  PROPVARIANT value;
  // Initialising first lets PropVariantClear run on every path, also when GetValue fails.
  PropVariantInit(&value);
  std::optional<std::wstring> result;
  if (SUCCEEDED(store->GetValue(key, &value))) {
    if (value.vt == VT_LPWSTR && value.pwszVal != nullptr) {
      result = nonEmpty(value.pwszVal);
    } else if (value.vt == VT_BSTR && value.bstrVal != nullptr) {
      // The BSTR length comes from SysStringLen, so the text is not cut at an embedded null.
      result = nonEmpty(std::wstring(value.bstrVal, SysStringLen(value.bstrVal)));
    }
  }
  PropVariantClear(&value);
  return result;
}

std::optional<std::wstring> shellDisplayName(const std::wstring& parsingName) {
  if (parsingName.empty()) {
    return std::nullopt;
  }
  ScopedComInit com;
  if (!com.usable()) {
    return std::nullopt;
  }
  ComPtr<IShellItem> item;
  if (FAILED(SHCreateItemFromParsingName(parsingName.c_str(), nullptr, IID_IShellItem,
                                         item.putVoid()))) {
    return std::nullopt;
  }
  PWSTR name = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_NORMALDISPLAY, &name)) || name == nullptr) {
    return std::nullopt;
  }
  std::wstring result(name);
  // The name is allocated by the shell item and freed here after it is copied.
  CoTaskMemFree(name);
  return nonEmpty(std::move(result));
}

std::optional<std::wstring> loadIndirectString(const std::wstring& resource) {
  wchar_t buffer[512] = {};
  if (FAILED(SHLoadIndirectString(resource.c_str(), buffer, 512, nullptr))) {
    return std::nullopt;
  }
  // The zero-filled buffer and the wstring built from it end at the first null.
  return nonEmpty(buffer);
}

}  // namespace vellicor::win32
