/*
 * Answers theme and notification questions from per-user DWORD values read through NativeServices,
 * where only an explicit 0 means off.
 */
#include "runner/common/windows_settings.h"

namespace vellicor::runner {

bool isDarkTaskbar(NativeServices& services) {
  return services.readUserDword(kPersonalizeKey, u"SystemUsesLightTheme") == 0u;
}

bool notificationsEnabledFor(NativeServices& services, std::u16string_view appUserModelId) {
  if (services.readUserDword(kPushNotificationsKey, u"ToastEnabled") == 0u) {
    return false;
  }
  if (!appUserModelId.empty()) {
    // The per-app key is the Settings path with the app id appended directly after its trailing
    // backslash.
    std::u16string key = kNotificationSettingsKey;
    key += appUserModelId;
    if (services.readUserDword(key, u"Enabled") == 0u) {
      return false;
    }
  }
  return true;
}

}  // namespace vellicor::runner
