// Registry-backed channel methods with values present, absent and of the wrong type, read from
// Wine's registry.
#include "registry_settings.h"
#include "tests/channel_call.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vellicor::win32 {
namespace {

using channel::EncodableMap;
using channel::EncodableValue;
using channel::MethodResponse;

const std::wstring kPersonalize =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const std::wstring kPush = L"Software\\Microsoft\\Windows\\CurrentVersion\\PushNotifications";
const std::wstring kAppSettings =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Notifications\\Settings\\vellicor.desktop";

// Sets (or deletes) one value under HKEY_CURRENT_USER and puts back what was there before.
class ScopedRegistryValue {
 public:
  ScopedRegistryValue(std::wstring subkey, std::wstring name)
      : subkey_(std::move(subkey)), name_(std::move(name)) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, subkey_.c_str(), name_.c_str(), RRF_RT_ANY, &savedType_,
                     nullptr, &size) == ERROR_SUCCESS) {
      saved_.emplace(size);
      RegGetValueW(HKEY_CURRENT_USER, subkey_.c_str(), name_.c_str(), RRF_RT_ANY, &savedType_,
                   saved_->data(), &size);
    }
  }
  ~ScopedRegistryValue() {
    if (saved_) {
      write(savedType_, saved_->data(), static_cast<DWORD>(saved_->size()));
    } else {
      remove();
    }
  }
  ScopedRegistryValue(const ScopedRegistryValue&) = delete;
  ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

  void setDword(DWORD value) { write(REG_DWORD, &value, sizeof(value)); }
  void setText(const std::wstring& text) {
    write(REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  void remove() { RegDeleteKeyValueW(HKEY_CURRENT_USER, subkey_.c_str(), name_.c_str()); }

 private:
  void write(DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, subkey_.c_str(), name_.c_str(), type, data, size),
              ERROR_SUCCESS);
  }

  std::wstring subkey_, name_;
  DWORD savedType_ = 0;
  std::optional<std::vector<BYTE>> saved_;
};

TEST(RegistrySettingsTest, DwordReadsPresentAbsentAndWrongType) {
  ScopedRegistryValue value(kPersonalize, L"SystemUsesLightTheme");
  value.setDword(7);
  EXPECT_EQ(readCurrentUserDword(kPersonalize, L"SystemUsesLightTheme"), DWORD{7});
  value.setText(L"7");
  EXPECT_EQ(readCurrentUserDword(kPersonalize, L"SystemUsesLightTheme"), std::nullopt);
  value.remove();
  EXPECT_EQ(readCurrentUserDword(kPersonalize, L"SystemUsesLightTheme"), std::nullopt);
  EXPECT_EQ(readCurrentUserDword(L"Software\\VellicorNoSuchKey", L"x"), std::nullopt);
}

TEST(RegistrySettingsTest, DarkTaskbarOnlyWhenLightThemeReadsZero) {
  test_support::WindowsChannelHarness channel;
  ScopedRegistryValue value(kPersonalize, L"SystemUsesLightTheme");
  value.setDword(0);
  EXPECT_EQ(channel.call("isDarkTaskbar"), MethodResponse::success(true));
  value.setDword(1);
  EXPECT_EQ(channel.call("isDarkTaskbar"), MethodResponse::success(false));
  value.setText(L"0");
  EXPECT_EQ(channel.call("isDarkTaskbar"), MethodResponse::success(false));
  value.remove();
  EXPECT_EQ(channel.call("isDarkTaskbar"), MethodResponse::success(false));
}

TEST(RegistrySettingsTest, NotificationsFollowTheGlobalSwitchThenTheApplicationsOwn) {
  test_support::WindowsChannelHarness channel;
  ScopedRegistryValue toast(kPush, L"ToastEnabled");
  ScopedRegistryValue app(kAppSettings, L"Enabled");
  const EncodableValue withId(EncodableMap{{"appUserModelId", "vellicor.desktop"}});
  struct Case {
    std::optional<DWORD> toastEnabled;
    bool toastIsText;
    std::optional<DWORD> appEnabled;
    EncodableValue arguments;
    bool expected;
  };
  const std::vector<Case> cases{
      {std::nullopt, false, std::nullopt, withId, true},
      {0, false, std::nullopt, withId, false},
      {0, false, 1, EncodableValue(), false},
      {1, false, 0, withId, false},
      {1, false, 0, EncodableValue(), true},  // without an id only the global switch counts
      {1, false, 1, withId, true},
      {0, true, std::nullopt, withId, true},  // a text "0" is not a DWORD 0
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (!c.toastEnabled) {
      toast.remove();
    } else if (c.toastIsText) {
      toast.setText(std::to_wstring(*c.toastEnabled));
    } else {
      toast.setDword(*c.toastEnabled);
    }
    if (c.appEnabled) {
      app.setDword(*c.appEnabled);
    } else {
      app.remove();
    }
    EXPECT_EQ(channel.call("isNotificationsEnabled", c.arguments),
              MethodResponse::success(c.expected))
        << "case " << i;
  }
}

}  // namespace
}  // namespace vellicor::win32
