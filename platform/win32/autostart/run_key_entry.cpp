/*
 * Reads, writes and deletes the current user's start-at-login registry value. Every operation
 * opens the key through the scoped RunKey helper and makes one registry call. Any status other
 * than the expected ones becomes a runtime_error built by registryError.
 */
#include "run_key_entry.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace vellicor::platform::win32 {
namespace {

std::runtime_error registryError(const char* call, LSTATUS status) {
  return std::runtime_error(std::string(call) + " failed with error " + std::to_string(status));
}

// The Run key, created when missing, closed with the object.
class RunKey {
 public:
  // RegCreateKeyExW opens the key or creates it when missing, so a profile without the key still
  // works.
  explicit RunKey(const std::wstring& subKey) {
    const LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    if (status != ERROR_SUCCESS) {
      throw registryError("RegCreateKeyExW", status);
    }
  }
  // The handle is closed on every path, including when a later registry call throws.
  ~RunKey() { RegCloseKey(key_); }
  RunKey(const RunKey&) = delete;
  RunKey& operator=(const RunKey&) = delete;

  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

RunKeyEntry::RunKeyEntry(std::wstring valueName, std::wstring executablePath, std::wstring subKey)
    : valueName_(std::move(valueName)),
      executablePath_(std::move(executablePath)),
      subKey_(std::move(subKey)) {}

bool RunKeyEntry::exists() {
  const RunKey key(subKey_);
  const LSTATUS status =
      RegQueryValueExW(key.get(), valueName_.c_str(), nullptr, nullptr, nullptr, nullptr);
  if (status == ERROR_SUCCESS) {
    return true;
  }
  if (status == ERROR_FILE_NOT_FOUND) {
    return false;
  }
  throw registryError("RegQueryValueExW", status);
}

void RunKeyEntry::create() {
  const RunKey key(subKey_);
  // Copies element by element between the wide string and the u16string the command builder takes.
  const std::u16string path(executablePath_.begin(), executablePath_.end());
  const std::u16string command = autostart::runCommand(path);
  const std::wstring data(command.begin(), command.end());
  // REG_SZ data must include the terminator: a 10-character command takes (10 + 1) * 2 = 22 bytes.
  const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));  // with the NUL
  const LSTATUS status = RegSetValueExW(key.get(), valueName_.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(data.c_str()), bytes);
  if (status != ERROR_SUCCESS) {
    throw registryError("RegSetValueExW", status);
  }
}

void RunKeyEntry::remove() {
  const RunKey key(subKey_);
  const LSTATUS status = RegDeleteValueW(key.get(), valueName_.c_str());
  // A missing value is already the wanted result, so ERROR_FILE_NOT_FOUND is not treated as an
  // error.
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    throw registryError("RegDeleteValueW", status);
  }
}

}  // namespace vellicor::platform::win32
