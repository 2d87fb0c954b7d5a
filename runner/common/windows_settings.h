#pragma once

#include "runner/common/native_services.h"

#include <string>
#include <string_view>

namespace vellicor::runner {

inline constexpr char16_t kPersonalizeKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr char16_t kPushNotificationsKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\PushNotifications";
inline constexpr char16_t kNotificationSettingsKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Notifications\\Settings\\";

// True only when "SystemUsesLightTheme" reads as 0 (a missing value gives false).
bool isDarkTaskbar(NativeServices& services);

// False when the global "ToastEnabled" reads as 0, or when `appUserModelId` is not empty and
// its "Enabled" reads as 0; true otherwise (values missing or non-zero).
bool notificationsEnabledFor(NativeServices& services, std::u16string_view appUserModelId);

}  // namespace vellicor::runner
