/*
 * Checks that AppRootController rebuilds once at construction and afterwards only when the theme
 * mode, the stored colour, or the accent colour with no colour stored changes. The test records
 * every RootTheme passed to the rebuild callback.
 */
#include "ui/root/app_root_controller.h"

#include <gtest/gtest.h>

namespace vellicor::ui {
namespace {

using settings::ArgbColor;
using settings::SettingsState;
using settings::ThemeMode;

class AppRootControllerTest : public ::testing::Test {
 protected:
  state::Notifier<SettingsState> settings;
  state::Notifier<std::optional<ArgbColor>> accent;
  std::vector<RootTheme> builds;
  // Declared after the notifiers and the list, so the constructor can subscribe to them and push
  // its first build into the list.
  AppRootController controller{settings, accent,
                               [this](const RootTheme& t) { builds.push_back(t); }};

  // Applies a partial copy of the current settings to the notifier, which triggers the
  // controller's listener.
  void change(const settings::SettingsCopyWith& c) { settings.set(settings.value().copyWith(c)); }
};

TEST_F(AppRootControllerTest, RebuildsOnlyForThemeModeColourAndUnstoredAccent) {
  ASSERT_EQ(builds.size(), 1U);
  EXPECT_EQ(builds.back(), RootTheme{});

  // History depth and keep-on-top are not part of RootTheme, so neither causes a rebuild.
  change({.historyDepth = 500});
  change({.keepOnTop = true});
  EXPECT_EQ(builds.size(), 1U);

  change({.themeMode = ThemeMode::dark});
  EXPECT_EQ(builds.size(), 2U);
  EXPECT_EQ(builds.back().mode, ThemeMode::dark);

  accent.set(ArgbColor{0xFF0000FF});  // no colour stored: the accent colour counts
  EXPECT_EQ(builds.size(), 3U);
  EXPECT_EQ(builds.back().accentColor, ArgbColor{0xFF0000FF});

  change({.primaryColor = ArgbColor{0xFF00FF00}});
  EXPECT_EQ(builds.size(), 4U);
  accent.set(ArgbColor{0xFFFF0000});  // a stored colour wins: no rebuild
  EXPECT_EQ(builds.size(), 4U);

  change({.primaryColor = std::nullopt});  // cleared: back to the accent colour at once
  EXPECT_EQ(builds.size(), 5U);
  // The cleared build takes the accent set while the colour was stored, because accentColor is
  // read fresh on every rebuild.
  EXPECT_EQ(builds.back().primaryColor, std::nullopt);
  EXPECT_EQ(builds.back().accentColor, ArgbColor{0xFFFF0000});
}

}  // namespace
}  // namespace vellicor::ui
