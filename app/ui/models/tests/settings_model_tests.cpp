/*
 * Tests the settings view model over an in-memory preference store. The fixture builds the store,
 * the preferences, a notifier whose three effects finish at once, and the model, then spies on the
 * model's changed signal. One test checks that values set through the model or the notifier are
 * read back by the model, that each set emits changed once, and that they reach the store. The
 * other test checks cleared values and a rejected theme name.
 */
#include "ui/models/settings_model.h"

#include "core/preferences/testing/memory_preference_store.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace vellicor::ui {
namespace {

// Implements all three effect interfaces with futures that are already finished, so the notifier's
// setters complete without registering hotkeys or touching the window.
struct NoEffects final : settings::HotkeyRegistrar,
                         settings::EdgeTriggerConfigurator,
                         settings::WindowBoundsUpdater {
  QFuture<void> registerHotkeys(const QString&, const QString&, const QString&) override {
    return QtFuture::makeReadyFuture();
  }
  QFuture<void> configureEdgeTrigger(bool, bool) override { return QtFuture::makeReadyFuture(); }
  QFuture<void> updateWindowBounds(std::optional<double>, bool) override {
    return QtFuture::makeReadyFuture();
  }
};

class SettingsModelTest : public ::testing::Test {
 protected:
  preferences::MemoryPreferenceStore store;
  // The locale function always answers en.
  settings::SettingsPreferences prefs{store, [] { return i18n::AppLocale::en; }};
  NoEffects effects;
  // Members are built in declaration order, so the store, prefs and effects exist before the
  // notifier and the model take references to them.
  settings::SettingsNotifier notifier{prefs, {effects, effects, effects}};
  SettingsModel model{notifier};
  // Declared last, so the spy counts only signals emitted after the whole fixture is built.
  QSignalSpy changed{&model, &SettingsModel::changed};
};

TEST_F(SettingsModelTest, SettersStoreAndAnnounce) {
  model.setThemeMode("dark");
  notifier.setPrimaryColor(settings::ArgbColor{0xFF112233});
  notifier.setLocaleSetting(i18n::AppLocale::zhHant);
  notifier.setHistoryDepth(50);
  model.setIgnoreImages(true);
  EXPECT_EQ(model.themeMode(), "dark");
  EXPECT_EQ(model.primaryColor(), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(model.locale(), "zh-Hant");
  EXPECT_EQ(model.historyDepth(), 50);
  EXPECT_TRUE(model.ignoreImages());
  // Five setters with five changed signals: each set announces once, whether it went through the
  // model or the notifier.
  EXPECT_EQ(changed.size(), 5);
  EXPECT_EQ(store.getString("theme_mode"), "dark");
}

TEST_F(SettingsModelTest, ClearingAndUnknownValues) {
  notifier.setPrimaryColor(settings::ArgbColor{0xFF112233});
  notifier.setPrimaryColor(std::nullopt);
  EXPECT_FALSE(model.hasPrimaryColor());
  EXPECT_FALSE(model.primaryColor().isValid());
  notifier.setLocaleSetting(std::nullopt);
  EXPECT_EQ(model.locale(), "");
  const int before = static_cast<int>(changed.size());
  // The mode stays at the default "system" and changed is not emitted.
  model.setThemeMode("Dark");  // names are exact
  EXPECT_EQ(model.themeMode(), "system");
  EXPECT_EQ(changed.size(), before);
}

}  // namespace
}  // namespace vellicor::ui
