#pragma once

#include "core/records/clearable.h"
#include "core/settings/argb_color.h"
#include "core/settings/stored_hotkey.h"
#include "core/settings/theme_mode.h"
#include "i18n/app_locale.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vellicor::settings {

struct SettingsCopyWith;

// All user settings, one immutable record. Field order is the order of the map keys
// (fieldNames) and of the string form. Only primaryColor and locale can be none. The three
// hotkey fields hold the stored JSON text itself; historyDepth is held exactly as set.
struct SettingsState {
  ThemeMode themeMode = ThemeMode::system;
  std::optional<ArgbColor> primaryColor{};  // none: the system's accent colour
  std::optional<i18n::AppLocale> locale{};  // none: the UI follows the system language
  qint64 historyDepth = 200;
  bool historyEncryption = true;
  bool autostart = true;
  bool showNotifications = true;
  bool notificationSound = false;
  bool preserveFormatting = false;
  bool ignoreImages = false;
  bool ignoreFiles = false;
  bool keepOnTop = false;
  bool edgeTrigger = true;
  bool slideAnimation = true;
  bool windowOnRight = true;  // the stored default depends on the UI language
  QString showHotkeyMain = defaultShowHotkeyMainJson;
  QString pastePreviousHotkey = defaultPastePreviousHotkeyJson;
  QString pasteSequentialHotkey = defaultPasteSequentialHotkeyJson;

  static const QStringList& fieldNames();

  // Keys exactly fieldNames(). themeMode as its name, primaryColor as its ARGB value, locale
  // as its language tag; none is a null QVariant.
  QVariantMap toMap() const;

  // "SettingsState(themeMode: ThemeMode.system, primaryColor: null, ...)", the 18 fields in
  // order as "name: value".
  QString toString() const;

  SettingsState copyWith(const SettingsCopyWith& changes) const;

  friend bool operator==(const SettingsState&, const SettingsState&) = default;
};

// settingsCopyWith: fields left out keep their value. primaryColor and locale are cleared by
// std::nullopt; for every other field std::nullopt means "not given".
struct SettingsCopyWith {
  std::optional<ThemeMode> themeMode{};
  records::Clearable<ArgbColor> primaryColor{};
  records::Clearable<i18n::AppLocale> locale{};
  std::optional<qint64> historyDepth{};
  std::optional<bool> historyEncryption{};
  std::optional<bool> autostart{};
  std::optional<bool> showNotifications{};
  std::optional<bool> notificationSound{};
  std::optional<bool> preserveFormatting{};
  std::optional<bool> ignoreImages{};
  std::optional<bool> ignoreFiles{};
  std::optional<bool> keepOnTop{};
  std::optional<bool> edgeTrigger{};
  std::optional<bool> slideAnimation{};
  std::optional<bool> windowOnRight{};
  std::optional<QString> showHotkeyMain{};
  std::optional<QString> pastePreviousHotkey{};
  std::optional<QString> pasteSequentialHotkey{};
};

inline SettingsState settingsCopyWith(const SettingsState& state, const SettingsCopyWith& c) {
  return state.copyWith(c);
}

size_t qHash(const SettingsState& state, size_t seed = 0);

}  // namespace vellicor::settings
