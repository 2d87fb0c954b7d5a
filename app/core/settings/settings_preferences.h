#pragma once

#include "core/preferences/preference_store.h"
#include "core/settings/settings_state.h"

#include <functional>

namespace vellicor::settings {

// The load and save functions of the settings on the preference store: one pair per field of
// SettingsState, window_width and the first-start seeding. Loads never write and never fail:
// an absent key, or one holding another type, gives the field's default. Saves throw
// preferences::PreferenceError and then leave the store as it was. The store must outlive
// this object. UI thread only.
class SettingsPreferences {
 public:
  // The UI language in force (currentAppLocale); the window-side default follows it.
  using CurrentLocale = std::function<i18n::AppLocale()>;

  SettingsPreferences(preferences::PreferenceStore& store, CurrentLocale currentLocale);

  preferences::PreferenceStore& store() const { return store_; }

  // First start: version = 1, history_encryption = true and the three default hotkeys, in
  // this order, each written only when its key is absent.
  void seedFirstStart();

  // False when the language code of the UI language in force is "ar", "fa", "he" or "ur".
  bool defaultWindowOnRight() const;

  // The 18 load functions, in field order.
  SettingsState loadSettings() const;

  ThemeMode loadThemeMode() const;
  std::optional<ArgbColor> loadPrimaryColor() const;
  std::optional<i18n::AppLocale> loadLocale() const;
  qint64 loadHistoryDepth() const;
  bool loadHistoryEncryption() const;
  bool loadAutostart() const;
  bool loadShowNotifications() const;
  bool loadNotificationSound() const;
  bool loadPreserveFormatting() const;
  bool loadIgnoreImages() const;
  bool loadIgnoreFiles() const;
  bool loadKeepOnTop() const;
  bool loadEdgeTrigger() const;
  bool loadSlideAnimation() const;
  bool loadWindowOnRight() const;
  QString loadShowHotkeyMain() const;
  QString loadPastePreviousHotkey() const;
  QString loadPasteSequentialHotkey() const;
  std::optional<double> loadWindowWidth() const;

  void saveThemeMode(ThemeMode mode);
  void savePrimaryColor(std::optional<ArgbColor> color);   // none removes the key
  void saveLocale(std::optional<i18n::AppLocale> locale);  // none removes the key
  void saveHistoryDepth(qint64 depth);
  void saveHistoryEncryption(bool value);
  void saveAutostart(bool value);
  void saveShowNotifications(bool value);
  void saveNotificationSound(bool value);
  void savePreserveFormatting(bool value);
  void saveIgnoreImages(bool value);
  void saveIgnoreFiles(bool value);
  void saveKeepOnTop(bool value);
  void saveEdgeTrigger(bool value);
  void saveSlideAnimation(bool value);
  void saveWindowOnRight(bool value);
  void saveShowHotkeyMain(const QString& storedJson);
  void savePastePreviousHotkey(const QString& storedJson);
  void savePasteSequentialHotkey(const QString& storedJson);
  void saveWindowWidth(double width);

 private:
  bool loadBool(const char* key, bool fallback) const;
  QString loadText(const char* key, const char* fallback) const;

  preferences::PreferenceStore& store_;
  CurrentLocale currentLocale_;
};

}  // namespace vellicor::settings
