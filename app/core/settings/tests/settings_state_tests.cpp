/*
 * Tests the value types behind the settings. These are SettingsState's text and map forms,
 * copyWith, equality and hashing, the stored hotkey text, theme-mode names and ARGB colour
 * channels. The default state holds the three default hotkey texts, so the hotkey tests check
 * those texts against the functions that build them.
 */
#include "core/settings/settings_state.h"
#include "core/settings/stored_hotkey.h"

#include <gtest/gtest.h>

namespace vellicor::settings {
namespace {

using i18n::AppLocale;

TEST(SettingsState, DefaultStringForm) {
  // The string form lists every field in declaration order, with enums as Type.value and absent
  // optionals as null.
  EXPECT_EQ(SettingsState{}.toString(),
            "SettingsState(themeMode: ThemeMode.system, primaryColor: null, locale: null, "
            "historyDepth: 200, historyEncryption: true, autostart: true, "
            "showNotifications: true, notificationSound: false, preserveFormatting: false, "
            "ignoreImages: false, ignoreFiles: false, keepOnTop: false, edgeTrigger: true, "
            "slideAnimation: true, windowOnRight: true, "
            R"(showHotkeyMain: {"usageCode":458758,"modifiers":["control","shift"]}, )"
            R"(pastePreviousHotkey: {"usageCode":458777,"modifiers":["control","shift"]}, )"
            R"(pasteSequentialHotkey: {"usageCode":458777,"modifiers":["control","alt"]}))");
  SettingsState s;
  s.primaryColor = ArgbColor{0xFF607D8B};
  s.locale = AppLocale::zhHans;
  s.themeMode = ThemeMode::dark;
  const QString text = s.toString();
  EXPECT_TRUE(
      text.startsWith("SettingsState(themeMode: ThemeMode.dark, primaryColor: "
                      "Color(0xff607d8b), locale: AppLocale.zhHans, "))
      << text.toStdString();
}

TEST(SettingsState, MapHasTheFieldsInOrder) {
  SettingsState s;
  s.locale = AppLocale::zhHant;
  s.primaryColor = ArgbColor{0x80FF0000};
  const QVariantMap map = s.toMap();
  // There are eighteen fields, and QVariantMap returns its keys sorted, so sorting the field names
  // lets the two lists be compared.
  EXPECT_EQ(SettingsState::fieldNames().size(), 18);
  QStringList keys = SettingsState::fieldNames();
  keys.sort();
  EXPECT_EQ(map.keys(), keys);
  // Enums and the locale appear by their stored names, and the colour as its ARGB integer.
  EXPECT_EQ(map["themeMode"], "system");
  EXPECT_EQ(map["locale"], "zh-Hant");
  EXPECT_EQ(map["primaryColor"].toUInt(), 0x80FF0000u);
  EXPECT_EQ(map["historyDepth"].toLongLong(), 200);
  // An absent locale maps to a null variant.
  EXPECT_TRUE(SettingsState{}.toMap()["locale"].isNull());
}

TEST(SettingsState, CopyWithTellsNotGivenFromNone) {
  SettingsState s;
  s.primaryColor = ArgbColor{0xFF112233};
  s.locale = AppLocale::de;
  s.historyDepth = 50;

  // For a field that is not optional, nullopt means not given and leaves it unchanged; for
  // primaryColor and locale below, nullopt clears the value.
  const SettingsState kept = settingsCopyWith(s, {.historyDepth = std::nullopt});
  EXPECT_EQ(kept, s);
  const SettingsState cleared = s.copyWith({.primaryColor = std::nullopt, .locale = std::nullopt});
  EXPECT_EQ(cleared.primaryColor, std::nullopt);
  EXPECT_EQ(cleared.locale, std::nullopt);
  EXPECT_EQ(cleared.historyDepth, 50);
  const SettingsState changed =
      s.copyWith({.locale = AppLocale::fr, .windowOnRight = false, .showHotkeyMain = "x"});
  EXPECT_EQ(changed.locale, AppLocale::fr);
  EXPECT_EQ(changed.primaryColor, s.primaryColor);
  EXPECT_FALSE(changed.windowOnRight);
  EXPECT_EQ(changed.showHotkeyMain, "x");
}

TEST(SettingsState, EqualityAndHash) {
  SettingsState a;
  SettingsState b;
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  b.pasteSequentialHotkey = defaultPastePreviousHotkeyJson;
  EXPECT_NE(a, b);
  b = a;
  b.primaryColor = ArgbColor{0};
  EXPECT_NE(a, b);  // a transparent black colour is not "no colour"
  // The hash also separates the zero colour from no colour.
  EXPECT_NE(qHash(a), qHash(b));
}

TEST(StoredHotkey, RecordedHotkeysAreStoredWithSortedNames) {
  using M = HotkeyModifier;
  const struct {
    RecordedHotkey hotkey;
    QString stored;
  } cases[] = {
      {{458758, {M::shift, M::control}}, defaultShowHotkeyMainJson},
      {{458777, {M::control, M::shift}}, defaultPastePreviousHotkeyJson},
      {{458777, {M::control, M::alt}}, R"({"usageCode":458777,"modifiers":["alt","control"]})"},
      {{458777, {M::shift, M::meta, M::fn, M::control, M::capsLock, M::alt}},
       R"({"usageCode":458777,"modifiers":["alt","capsLock","control","fn","meta","shift"]})"},
      {{458756, {M::alt, M::alt}}, R"({"usageCode":458756,"modifiers":["alt"]})"},
      {{458756, {}}, R"({"usageCode":458756,"modifiers":[]})"},
  };
  // Input order and repeats do not matter, because names are sorted by code unit: capsLock falls
  // after alt and before control.
  for (const auto& c : cases) {
    EXPECT_EQ(hotkeyToStoredJson(c.hotkey), c.stored);
  }
  // The user's Ctrl+Alt+V means the default hotkey but is a different text.
  EXPECT_NE(hotkeyToStoredJson({458777, {M::control, M::alt}}),
            QString(defaultPasteSequentialHotkeyJson));
}

// The recorder, the hotkey service and the seeding all start from the same three defaults.
TEST(StoredHotkey, DefaultHotkeysAreTheStoredDefaults) {
  // Keeps the modifiers in the order given, unlike hotkeyToStoredJson; this is the form the stored
  // defaults use.
  const auto storedInOrder = [](const RecordedHotkey& hotkey) {
    QStringList names;
    for (const HotkeyModifier m : hotkey.modifiers) {
      names.append(hotkeyModifierName(m));
    }
    return storedHotkeyJson(hotkey.usageCode, names);
  };
  EXPECT_EQ(storedInOrder(defaultShowHotkeyMain()), QString(defaultShowHotkeyMainJson));
  EXPECT_EQ(storedInOrder(defaultPastePreviousHotkey()), QString(defaultPastePreviousHotkeyJson));
  EXPECT_EQ(storedInOrder(defaultPasteSequentialHotkey()),
            QString(defaultPasteSequentialHotkeyJson));
}

TEST(ThemeMode, Names) {
  EXPECT_EQ(themeModeFromName("light"), ThemeMode::light);
  EXPECT_EQ(themeModeFromName("dark"), ThemeMode::dark);
  EXPECT_EQ(themeModeFromName("system"), ThemeMode::system);
  // Matching is case-sensitive.
  EXPECT_EQ(themeModeFromName("Light"), std::nullopt);
  EXPECT_EQ(themeModeFromName(""), std::nullopt);
}

TEST(ArgbColor, Channels) {
  const ArgbColor blueGrey{4284513675u};
  EXPECT_EQ(blueGrey.alpha(), 255);
  // Channels are the bytes of the value with alpha highest, so 0xFF607D8B gives 255, 0x60, 0x7D
  // and 0x8B.
  EXPECT_EQ(blueGrey.red(), 0x60);
  EXPECT_EQ(blueGrey.green(), 0x7D);
  EXPECT_EQ(blueGrey.blue(), 0x8B);
  // Float channels are the byte value divided by 255.
  EXPECT_DOUBLE_EQ(blueGrey.redF(), 0x60 / 255.0);
  EXPECT_EQ(ArgbColor{0x00FFFFFF}.alphaF(), 0.0);
}

}  // namespace
}  // namespace vellicor::settings
