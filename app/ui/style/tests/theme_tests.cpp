/*
 * Checks Theme and ThemeBinder against a fake desktop preference. The tests cover which scheme is
 * in force for each mode and desktop setting, when changed() fires, and how the binder picks a
 * seed and when it regenerates. They also check the fonts, constants and colour properties that
 * QML reads. Each test builds its own preference and theme, the preference first, because the
 * theme keeps a reference to it.
 */
#include "ui/style/testing/fake_dark_preference.h"
#include "ui/style/theme.h"
#include "ui/style/theme_binder.h"
#include "ui/theme/accent.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vellicor::style {
namespace {

using settings::ArgbColor;
using settings::ThemeMode;

// All six mode and desktop pairs: light ignores the desktop, dark ignores it, and system follows
// it.
TEST(ThemeModeTest, ModeAndDesktopPreferenceGiveTheBrightness) {
  struct Case {
    ThemeMode mode;
    bool desktopDark;
    bool dark;
  };
  const Case cases[] = {
      {ThemeMode::system, false, false}, {ThemeMode::system, true, true},
      {ThemeMode::light, false, false},  {ThemeMode::light, true, false},
      {ThemeMode::dark, false, true},    {ThemeMode::dark, true, true},
  };
  for (const Case& c : cases) {
    testing::FakeDarkPreference desktop(c.desktopDark);
    Theme theme(desktop);
    theme.setThemeMode(c.mode);
    // Names the failing case, for example "light dark".
    SCOPED_TRACE(settings::themeModeName(c.mode).toStdString() + (c.desktopDark ? " dark" : ""));
    EXPECT_EQ(isDarkMode(c.mode, c.desktopDark), c.dark);
    EXPECT_EQ(theme.isDark(), c.dark);
    // The expected colours come from the same theme's own pair of schemes, so this checks which
    // scheme is chosen, not how it was generated.
    const theme::ColorScheme& expected = c.dark ? theme.schemes().dark : theme.schemes().light;
    EXPECT_EQ(theme.surface(), QColor::fromRgba(expected.surface));
    EXPECT_EQ(theme.onSurface(), QColor::fromRgba(expected.onSurface));
    // Read through Qt's property system, the way QML reads it.
    EXPECT_EQ(theme.property("primary").value<QColor>(), QColor::fromRgba(expected.primary));
  }
}

TEST(ThemeModeTest, SystemModeFollowsTheDesktopAndForcedModesIgnoreIt) {
  testing::FakeDarkPreference desktop(false);
  Theme theme(desktop);
  QSignalSpy changed(&theme, &Theme::changed);

  // A theme starts in system mode, so a desktop flip changes the scheme and emits once.
  desktop.set(true);
  EXPECT_TRUE(theme.isDark());
  EXPECT_EQ(changed.size(), 1);

  theme.setThemeMode(ThemeMode::light);
  EXPECT_FALSE(theme.isDark());
  EXPECT_EQ(changed.size(), 2);
  // In a forced mode the theme drops the preference's signals, so these two flips add nothing.
  desktop.set(false);
  desktop.set(true);
  EXPECT_EQ(changed.size(), 2);  // a forced mode does not follow the desktop

  theme.setThemeMode(ThemeMode::light);
  EXPECT_EQ(changed.size(), 2);  // same mode: nothing changes
  theme.setThemeMode(ThemeMode::dark);
  EXPECT_TRUE(theme.isDark());
  EXPECT_EQ(changed.size(), 3);
  // Mode changed but the scheme in force did not, and changed() depends only on the scheme.
  theme.setThemeMode(ThemeMode::system);  // desktop is dark: still dark, no change
  EXPECT_EQ(changed.size(), 3);
}

TEST(ThemeBinderTest, SeedIsStoredColourElseAccentElseBlueGrey) {
  struct Case {
    const char* name;
    std::optional<ArgbColor> stored;
    std::optional<theme::Argb> accent;
    theme::Argb seed;
  };
  // Precedence: stored, then accent, then the fixed default seed.
  const Case cases[] = {
      {"none", std::nullopt, std::nullopt, 0xFF607D8B},
      {"accent only", std::nullopt, 0xFF007AFF, 0xFF007AFF},
      {"stored only", ArgbColor{0xFFE91E63}, std::nullopt, 0xFFE91E63},
      {"stored wins over accent", ArgbColor{0xFFE91E63}, 0xFF007AFF, 0xFFE91E63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeDarkPreference desktop;
    Theme theme(desktop);
    ThemeBinder binder(theme);
    binder.apply(ThemeMode::light, c.stored, c.accent);
    EXPECT_EQ(binder.seed(), c.seed);
    // The whole light and dark pair must equal what the seed generates.
    EXPECT_EQ(theme.schemes(), theme::themeSchemesForSeed(c.seed));
    // apply() was given light mode, so the light scheme's primary is in force.
    EXPECT_EQ(theme.primary(), QColor::fromRgba(theme::themeSchemesForSeed(c.seed).light.primary));
  }
}

TEST(ThemeBinderTest, RegeneratesOnlyWhenTheSeedChanges) {
  testing::FakeDarkPreference desktop;
  Theme theme(desktop);
  ThemeBinder binder(theme);
  const ArgbColor pink{0xFFE91E63};

  // The first apply() always generates, because no seed is held yet.
  binder.apply(ThemeMode::system, pink, 0xFF007AFF);
  EXPECT_EQ(binder.generations(), 1);
  // The stored colour still wins, so the seed stays the same and nothing is regenerated.
  binder.apply(ThemeMode::system, pink, 0xFF00AA00);  // accent moves under a stored colour
  EXPECT_EQ(binder.generations(), 1);
  // Only setThemeMode() runs; the schemes are left alone.
  binder.apply(ThemeMode::dark, pink, 0xFF00AA00);  // mode only
  EXPECT_EQ(binder.generations(), 1);
  EXPECT_TRUE(theme.isDark());

  // Clearing the stored colour returns to the accent colour at once.
  binder.apply(ThemeMode::dark, std::nullopt, 0xFF00AA00);
  // The seed falls back to the accent, so the schemes are generated a second time.
  EXPECT_EQ(binder.generations(), 2);
  EXPECT_EQ(binder.seed(), 0xFF00AA00u);
  EXPECT_EQ(theme.primary(), QColor::fromRgba(theme::themeSchemesForSeed(0xFF00AA00).dark.primary));
}

// Checks bodyMedium at 14 pixels with 0.25 absolute letter spacing. It then checks that every
// entry of the type scale has a property and a matching line height, and that an unknown name
// gives 0.
TEST(ThemeTest, TypeScaleFontsAndConstants) {
  testing::FakeDarkPreference desktop;
  Theme theme(desktop);
  const QFont body = theme.property("bodyMedium").value<QFont>();
  EXPECT_EQ(body.pixelSize(), 14);
  EXPECT_EQ(body.weight(), QFont::Normal);
  EXPECT_DOUBLE_EQ(body.letterSpacing(), 0.25);
  EXPECT_EQ(body.letterSpacingType(), QFont::AbsoluteSpacing);
  const QFont title = theme.property("titleMedium").value<QFont>();
  EXPECT_EQ(title.pixelSize(), 16);
  EXPECT_EQ(title.weight(), QFont::Medium);
  for (const theme::TextStyleSpec& spec : theme::typeScale()) {
    const QString name = QString::fromLatin1(spec.name.data(), qsizetype(spec.name.size()));
    EXPECT_TRUE(theme.property(name.toLatin1()).isValid()) << spec.name;
    EXPECT_EQ(theme.lineHeight(name), spec.lineHeight) << spec.name;
  }
  EXPECT_EQ(theme.lineHeight(QStringLiteral("nope")), 0);
  EXPECT_EQ(theme.property("menuRadius").toInt(), 8);
  EXPECT_EQ(theme.property("sectionRadius").toInt(), 15);
  EXPECT_EQ(theme.property("density").toInt(), -2);
  // setAlphaF(0.5) gives 128; an alpha of 7 is clamped to 1, which gives 255.
  EXPECT_EQ(theme.withAlpha(QColor(Qt::red), 0.5).alpha(), 128);
  EXPECT_EQ(theme.withAlpha(QColor(Qt::red), 7).alpha(), 255);
}

// A dark desktop in the default system mode puts the dark scheme in force. Each role's pointer to
// member selects the expected field.
TEST(ThemeTest, EveryRoleOfTheSchemeIsAProperty) {
  testing::FakeDarkPreference desktop(true);
  Theme theme(desktop);
  for (const theme::SchemeRole& role : theme::schemeRoles()) {
    const QVariant value = theme.property(std::string(role.name).c_str());
    ASSERT_TRUE(value.isValid()) << role.name;
    EXPECT_EQ(value.value<QColor>(), QColor::fromRgba(theme.schemes().dark.*role.member))
        << role.name;
  }
}

}  // namespace
}  // namespace vellicor::style
