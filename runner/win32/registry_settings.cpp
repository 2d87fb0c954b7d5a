#include "registry_settings.h"

namespace vellicor::win32 {

namespace {

constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kPushNotificationsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\PushNotifications";
constexpr wchar_t kNotificationSettingsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Notifications\\Settings\\";

}  // namespace

std::optional<DWORD> readCurrentUserDword(const std::wstring& subkey, const std::wstring& name) {
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr,
                   &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

bool isDarkTaskbar() {
  return readCurrentUserDword(kPersonalizeKey, L"SystemUsesLightTheme") == DWORD{0};
}

bool notificationsEnabledFor(const std::wstring& appUserModelId) {
  if (readCurrentUserDword(kPushNotificationsKey, L"ToastEnabled") == DWORD{0}) {
    return false;
  }
  if (!appUserModelId.empty() &&
      readCurrentUserDword(kNotificationSettingsKey + appUserModelId, L"Enabled") == DWORD{0}) {
    return false;
  }
  return true;
}

}  // namespace vellicor::win32
