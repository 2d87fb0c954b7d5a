/*
 * Tests SettingsPreferences, which maps each setting to a preference key. Loading parses stored
 * values and falls back when a key is missing or has the wrong type. Seeding writes first-start
 * keys only where they are absent, and each save writes its key with its own value type. The
 * fixture loads from a fresh in-memory store through loadWith and supplies a UI locale that tests
 * can change, because the window-side default depends on it. The store's writes() log lists every
 * set and remove, so tests also check that loading writes nothing.
 */
#include "core/preferences/testing/memory_preference_store.h"
#include "core/settings/settings_keys.h"
#include "core/settings/settings_preferences.h"

#include <gtest/gtest.h>

namespace vellicor::settings {
namespace {

using i18n::AppLocale;
using preferences::MemoryPreferenceStore;
using preferences::PreferenceValue;

class SettingsPreferencesTest : public ::testing::Test {
 protected:
  // store_ is assigned in place, so prefs_, built on it, reads the new values on the next load.
  SettingsState loadWith(std::map<QString, PreferenceValue> values) {
    store_ = MemoryPreferenceStore(std::move(values));
    return prefs_.loadSettings();
  }

  MemoryPreferenceStore store_;
  AppLocale uiLocale_ = AppLocale::en;
  // The lambda reads uiLocale_ on each call, so changing the member changes later defaults.
  SettingsPreferences prefs_{store_, [this] { return uiLocale_; }};
};

TEST_F(SettingsPreferencesTest, EmptyStoreGivesTheDefaults) {
  EXPECT_EQ(prefs_.loadSettings(), SettingsState{});
  EXPECT_EQ(prefs_.loadWindowWidth(), std::nullopt);
  // With Arabic as the UI locale only the window side changes: it defaults to the left.
  uiLocale_ = AppLocale::ar;
  SettingsState leftDocked;
  leftDocked.windowOnRight = false;
  EXPECT_EQ(prefs_.loadSettings(), leftDocked);
  EXPECT_TRUE(store_.writes().isEmpty());
}

TEST_F(SettingsPreferencesTest, FirstStartSeedsExactlyFiveKeys) {
  // On an empty store, seeding writes the version, encryption on and the three default hotkey
  // texts, in this order.
  prefs_.seedFirstStart();
  EXPECT_EQ(store_.writes(),
            QStringList({"set version", "set history_encryption", "set show_hotkey_main",
                         "set paste_previous_hotkey", "set paste_sequential_hotkey"}));
  EXPECT_EQ(store_.getInt("version"), 1);
  EXPECT_EQ(store_.getBool("history_encryption"), true);
  EXPECT_EQ(store_.getString("show_hotkey_main"), QString(defaultShowHotkeyMainJson));
  EXPECT_EQ(store_.getString("paste_previous_hotkey"), QString(defaultPastePreviousHotkeyJson));
  EXPECT_EQ(store_.getString("paste_sequential_hotkey"), QString(defaultPasteSequentialHotkeyJson));
  EXPECT_EQ(store_.keys().size(), 5);

  prefs_.seedFirstStart();  // a later start writes nothing
  EXPECT_EQ(store_.writes().size(), 5);
}

TEST_F(SettingsPreferencesTest, SeedingKeepsWhatIsStored) {
  store_ =
      MemoryPreferenceStore({{"history_encryption", false}, {"show_hotkey_main", QString("")}});
  prefs_.seedFirstStart();
  EXPECT_EQ(store_.getBool("history_encryption"), false);
  EXPECT_EQ(store_.getString("show_hotkey_main"), QString(""));
  // version is written even though the store was not empty, so seeding decides key by key.
  EXPECT_EQ(store_.writes(), QStringList({"set version", "set paste_previous_hotkey",
                                          "set paste_sequential_hotkey"}));
}

TEST_F(SettingsPreferencesTest, ThemeAndLocaleParsing) {
  const struct {
    PreferenceValue stored;
    ThemeMode mode;
  } themes[] = {{QString("light"), ThemeMode::light},   {QString("dark"), ThemeMode::dark},
                {QString("system"), ThemeMode::system}, {QString("Light"), ThemeMode::system},
                {QString(""), ThemeMode::system},       {qint64(1), ThemeMode::system}};
  for (const auto& c : themes) {
    EXPECT_EQ(loadWith({{"theme_mode", c.stored}}).themeMode, c.mode);
  }
  const struct {
    PreferenceValue stored;
    std::optional<AppLocale> locale;
  } locales[] = {{QString("zh-Hans"), AppLocale::zhHans},
                 {QString("zh-Hant"), AppLocale::zhHant},
                 {QString("en"), AppLocale::en},
                 {QString("uk"), AppLocale::uk},
                 {QString("zh"), std::nullopt},
                 {QString("fr-FR"), std::nullopt},
                 {QString("zh_Hans"), std::nullopt},
                 {QString("FR"), std::nullopt},
                 {QString(""), std::nullopt},
                 {true, std::nullopt}};
  // Only exact tags are accepted; a bare zh, a region tag, an underscore, upper case, an empty
  // string or a non-string value give no locale.
  for (const auto& c : locales) {
    EXPECT_EQ(loadWith({{"locale", c.stored}}).locale, c.locale);
  }
}

TEST_F(SettingsPreferencesTest, ColourDepthAndWidthParsing) {
  // 4284513675 is 0xFF607D8B held as a 64-bit integer, and the colour keeps all 32 bits, alpha
  // included.
  const auto blueGrey = loadWith({{"primary_color", qint64(4284513675)}}).primaryColor;
  ASSERT_TRUE(blueGrey.has_value());
  EXPECT_EQ(blueGrey->argb, 0xFF607D8Bu);
  EXPECT_EQ(blueGrey->alphaF(), 1.0);
  // A zero alpha is kept as it is: the result is still a colour, not an absent one.
  const auto clear = loadWith({{"primary_color", qint64(0x00FF0000)}}).primaryColor;
  ASSERT_TRUE(clear.has_value());
  EXPECT_EQ(clear->alpha(), 0);
  EXPECT_EQ(clear->red(), 255);
  // Colours are read only from integers, so a hex string gives none.
  EXPECT_EQ(loadWith({{"primary_color", QString("#ff0000")}}).primaryColor, std::nullopt);

  EXPECT_EQ(loadWith({{"history_depth", qint64(5)}}).historyDepth, 5);
  // Large integers are kept without clamping. A double is the wrong type and gives the default of
  // 200, not 300.
  EXPECT_EQ(loadWith({{"history_depth", qint64(20000)}}).historyDepth, 20000);
  EXPECT_EQ(loadWith({{"history_depth", 300.0}}).historyDepth, 200);

  store_ = MemoryPreferenceStore({{"window_width", 512.5}});
  // The width is read only from a double, so an integer width gives none.
  EXPECT_EQ(prefs_.loadWindowWidth(), 512.5);
  store_ = MemoryPreferenceStore({{"window_width", qint64(512)}});
  EXPECT_EQ(prefs_.loadWindowWidth(), std::nullopt);
}

TEST_F(SettingsPreferencesTest, BoolKeysAndTheirDefaults) {
  const struct {
    const char* key;
    // A pointer to member lets one loop check every boolean field against its key.
    bool SettingsState::*field;
    bool fallback;
  } rows[] = {
      {"history_encryption", &SettingsState::historyEncryption, true},
      {"autostart", &SettingsState::autostart, true},
      {"show_notifications", &SettingsState::showNotifications, true},
      {"notification_sound", &SettingsState::notificationSound, false},
      {"preserve_formatting", &SettingsState::preserveFormatting, false},
      {"ignore_images", &SettingsState::ignoreImages, false},
      {"ignore_files", &SettingsState::ignoreFiles, false},
      {"keep_on_top", &SettingsState::keepOnTop, false},
      {"edge_trigger", &SettingsState::edgeTrigger, true},
      {"slide_animation", &SettingsState::slideAnimation, true},
      {"window_side", &SettingsState::windowOnRight, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    // For each key: absence gives the fallback, the opposite bool is read back as stored, and the
    // string "true" is the wrong type and gives the fallback.
    EXPECT_EQ(loadWith({}).*row.field, row.fallback);
    EXPECT_EQ(loadWith({{row.key, !row.fallback}}).*row.field, !row.fallback);
    EXPECT_EQ(loadWith({{row.key, QString("true")}}).*row.field, row.fallback);
  }
}

TEST_F(SettingsPreferencesTest, WindowSideFollowsTheLanguageOnlyWhileAbsent) {
  uiLocale_ = AppLocale::ar;
  // A stored side wins over the Arabic default, and only once it is removed does the locale
  // decide.
  EXPECT_TRUE(loadWith({{"window_side", true}}).windowOnRight);
  store_.remove("window_side");
  EXPECT_FALSE(prefs_.loadWindowOnRight());
  for (AppLocale locale : i18n::appLocales()) {
    uiLocale_ = locale;
    // Only Arabic docks on the left by default; every other app locale docks on the right.
    EXPECT_EQ(prefs_.defaultWindowOnRight(), locale != AppLocale::ar)
        << i18n::toString(locale).toStdString();
  }
}

TEST_F(SettingsPreferencesTest, HotkeyTextsAreReadAsStored) {
  const SettingsState s = loadWith({{"show_hotkey_main", QString("not json")},
                                    {"paste_previous_hotkey", QString("")},
                                    {"paste_sequential_hotkey", qint64(3)}});
  // Hotkey texts are not parsed on load: any string is kept, even invalid JSON or an empty one,
  // and only a non-string falls back to the default.
  EXPECT_EQ(s.showHotkeyMain, "not json");
  EXPECT_EQ(s.pastePreviousHotkey, "");
  EXPECT_EQ(s.pasteSequentialHotkey, defaultPasteSequentialHotkeyJson);
}

TEST_F(SettingsPreferencesTest, SavesWriteTheirKeyWithItsType) {
  prefs_.saveThemeMode(ThemeMode::dark);
  prefs_.savePrimaryColor(ArgbColor{0xFF607D8B});
  prefs_.saveLocale(AppLocale::zhHans);
  prefs_.saveHistoryDepth(5);
  prefs_.saveWindowOnRight(false);
  prefs_.saveKeepOnTop(true);
  // The hotkey text is saved exactly as given, with no check.
  prefs_.savePasteSequentialHotkey("{}");
  prefs_.saveWindowWidth(420.0);
  EXPECT_EQ(store_.getString("theme_mode"), QString("dark"));
  EXPECT_EQ(store_.getInt("primary_color"), qint64(4284513675));
  EXPECT_EQ(store_.getString("locale"), QString("zh-Hans"));
  EXPECT_EQ(store_.getInt("history_depth"), 5);
  EXPECT_EQ(store_.getBool("window_side"), false);
  EXPECT_EQ(store_.getBool("keep_on_top"), true);
  EXPECT_EQ(store_.getString("paste_sequential_hotkey"), QString("{}"));
  EXPECT_EQ(store_.getDouble("window_width"), 420.0);

  prefs_.savePrimaryColor(std::nullopt);
  prefs_.saveLocale(std::nullopt);
  EXPECT_FALSE(store_.containsKey("primary_color"));
  EXPECT_FALSE(store_.containsKey("locale"));
  // The eight saves above come first in the log, so the entries from index 8 on are the two
  // removals.
  EXPECT_EQ(store_.writes().mid(8), QStringList({"remove primary_color", "remove locale"}));

  const SettingsState loaded = prefs_.loadSettings();
  EXPECT_EQ(loaded.themeMode, ThemeMode::dark);
  EXPECT_EQ(loaded.historyDepth, 5);
  EXPECT_FALSE(loaded.windowOnRight);
}

}  // namespace
}  // namespace vellicor::settings
