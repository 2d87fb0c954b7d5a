/*
 * Tests WindowEffectService on the fakes: the calls and colours for each brightness, reading the
 * theme's brightness on each call, the opaque high-contrast case, and which errors fail the
 * future. Every fake answers at once, so each future is already finished when apply returns.
 */
#include "core/windoweffect/testing/fake_window_effects.h"
#include "core/windoweffect/window_effect_service.h"

#include <gtest/gtest.h>

namespace vellicor::windoweffect {
namespace {

struct WindowEffectTest : ::testing::Test {
  FakeWindowEffects effects;
  FakeEffectRunner runner;
  Brightness theme = Brightness::light;
  // One fake runner serves as both the system and the window API.
  WindowEffectService service{{effects, runner, runner, [this] { return theme; }}};

  // Applies and answers whether the future failed.
  bool apply(std::optional<Brightness> brightness = std::nullopt) {
    QFuture<void> done =
        brightness ? service.applyWindowEffectFor(*brightness) : service.applyWindowEffect();
    EXPECT_TRUE(done.isFinished());
    try {
      done.waitForFinished();
      return false;
    } catch (...) {
      return true;
    }
  }
};

TEST_F(WindowEffectTest, EachBrightnessHasItsTintAndBorder) {
  EXPECT_FALSE(apply(Brightness::dark));
  EXPECT_FALSE(apply(Brightness::light));
  EXPECT_EQ(effects.calls, QStringList({"brightness dark", "effect acrylic 0xcc222222 dark",
                                        "brightness light", "effect acrylic 0x22dddddd light"}));
  // One border colour per apply, dark then light.
  EXPECT_EQ(runner.borders, QList<std::int64_t>({0x616161, 0xB3B3B3}));
}

TEST_F(WindowEffectTest, TheThemesBrightnessIsReadEachTime) {
  apply();
  theme = Brightness::dark;
  apply();
  // Each apply records the brightness and then the effect, so index 3 is the second apply's
  // effect.
  EXPECT_EQ(effects.calls[3], "effect acrylic 0xcc222222 dark");
}

TEST_F(WindowEffectTest, HighContrastDisablesTheEffectButKeepsTheBorder) {
  runner.highContrast = true;
  EXPECT_FALSE(apply(Brightness::dark));
  EXPECT_EQ(effects.calls, QStringList({"brightness dark", "effect disabled 0x00000000 dark"}));
  EXPECT_EQ(runner.borders, QList<std::int64_t>({0x616161}));
}

TEST_F(WindowEffectTest, BorderErrorsAreIgnoredOtherErrorsReachTheCaller) {
  runner.failBorder = true;
  // A failing border call still finishes the future without an error.
  EXPECT_FALSE(apply(Brightness::light));

  runner.highContrast = std::nullopt;
  // The failed high-contrast query fails the future.
  EXPECT_TRUE(apply(Brightness::light));
  runner.highContrast = false;
  effects.failEffect = true;
  const qsizetype borders = runner.borders.size();
  EXPECT_TRUE(apply(Brightness::light));
  EXPECT_EQ(runner.borders.size(), borders);  // stopped before the border
}

}  // namespace
}  // namespace vellicor::windoweffect
