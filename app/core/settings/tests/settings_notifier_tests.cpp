/*
 * Tests how SettingsNotifier setters save through SettingsPreferences, publish the state when it
 * changed, then run any side effect, and return a future for the whole chain. One Events log
 * records store writes, publishes and effect calls in order, so each test checks the sequence as a
 * single list. RecordingStore wraps an in-memory store and logs saves and removals. FakeEffects
 * implements all three effect interfaces, logs each call and returns futures that can be held to
 * finish later or made to fail. The fixture's listener adds "publish" for every state the notifier
 * sends.
 */
#include "core/preferences/testing/memory_preference_store.h"
#include "core/settings/settings_notifier.h"

#include <gtest/gtest.h>

#include <QPromise>

#include <memory>
#include <stdexcept>

namespace vellicor::settings {
namespace {

using i18n::AppLocale;
using preferences::PreferenceError;

// One log of everything that happens, in order: saves, publishes and side effects.
struct Events {
  // Shared by the store, the fake effects and the listener, so their entries interleave in the
  // order the calls happen.
  QStringList log;
};

class RecordingStore final : public preferences::PreferenceStore {
 public:
  explicit RecordingStore(Events& events) : events_(events) {}
  std::optional<preferences::PreferenceValue> value(const QString& key) const override {
    // Reads and writes go to inner, and only writes and removals are logged, so loading never
    // shows up in the log.
    return inner.value(key);
  }
  void setValue(const QString& key, const preferences::PreferenceValue& v) override {
    inner.setValue(key, v);
    events_.log.append("save " + key);
  }
  void remove(const QString& key) override {
    inner.remove(key);
    events_.log.append("remove " + key);
  }
  QStringList keys() const override { return inner.keys(); }

  // Public so tests can seed values, read back stored keys and make writes fail directly on the
  // inner store, which bypasses the logging above.
  preferences::MemoryPreferenceStore inner;

 private:
  Events& events_;
};

// Side effects that log their calls; each can be held (answered later) or made to fail.
class FakeEffects final : public HotkeyRegistrar,
                          public EdgeTriggerConfigurator,
                          public WindowBoundsUpdater {
 public:
  explicit FakeEffects(Events& events) : events_(events) {}

  QFuture<void> registerHotkeys(const QString& previous, const QString& sequential,
                                const QString& show) override {
    // The three hotkey texts are logged in parameter order: previous, sequential, show.
    events_.log.append("registerHotkeys " + previous + " " + sequential + " " + show);
    return reply();
  }
  QFuture<void> configureEdgeTrigger(bool enabled, bool onRight) override {
    // The flags print as 1 or 0, so "configureEdgeTrigger 1 0" means enabled and on the left.
    events_.log.append(QString("configureEdgeTrigger %1 %2").arg(enabled).arg(onRight));
    return reply();
  }
  QFuture<void> updateWindowBounds(std::optional<double> width, bool animate) override {
    // Logs only whether a width was given (1 or 0), not the width itself.
    events_.log.append(QString("updateWindowBounds %1 %2").arg(width.has_value()).arg(animate));
    return reply();
  }

  // When true, each reply stays unfinished in held, in call order, until the test finishes it.
  bool hold = false;
  // When true, each reply carries a runtime_error, so waiting on it throws; with hold also set,
  // the error arrives only once the test finishes that promise.
  bool fail = false;
  // Shared pointers keep each held promise alive after reply returns, because the returned future
  // alone cannot finish it.
  std::vector<std::shared_ptr<QPromise<void>>> held;

 private:
  QFuture<void> reply() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The exception is set before finish so the future ends in the failed state.
    if (fail) {
      promise->setException(std::make_exception_ptr(std::runtime_error("plugin failed")));
    }
    if (hold) {
      held.push_back(promise);
    } else {
      promise->finish();
    }
    return promise->future();
  }
  Events& events_;
};

class SettingsNotifierTest : public ::testing::Test {
 protected:
  SettingsNotifierTest() {
    // Held for the whole test; each published state adds one "publish" entry after the save that
    // caused it.
    subscription_ =
        notifier_.listen([this](const SettingsState&) { events_.log.append("publish"); });
  }

  Events events_;
  RecordingStore store_{events_};
  // The UI locale is fixed to English, so the window side defaults to the right.
  SettingsPreferences prefs_{store_, [] { return AppLocale::en; }};
  FakeEffects effects_{events_};
  // The same fake serves as registrar, edge configurator and bounds updater, so every effect call
  // lands in the one log.
  SettingsNotifier notifier_{prefs_, {effects_, effects_, effects_}};
  state::Notifier<SettingsState>::Subscription subscription_;
};

TEST_F(SettingsNotifierTest, InitialStateIsLoadedWithoutWriting) {
  store_.inner.setBool("keep_on_top", true);
  // Built after seeding the inner store directly; construction reads the stored value, and the log
  // stays empty because loading saves nothing and calls no side effect.
  SettingsNotifier notifier(prefs_, {effects_, effects_, effects_});
  EXPECT_TRUE(notifier.value().keepOnTop);
  EXPECT_TRUE(events_.log.isEmpty());
}

TEST_F(SettingsNotifierTest, PlainSettersSaveThenPublish) {
  // Each row is a setter with no side effect, the key it must save, and a check on the published
  // state.
  const struct {
    const char* name;
    std::function<QFuture<void>(SettingsNotifier&)> call;
    QString event;
    std::function<bool(const SettingsState&)> published;
  } rows[] = {
      {"theme", [](auto& n) { return n.setThemeMode(ThemeMode::dark); }, "save theme_mode",
       [](const auto& s) { return s.themeMode == ThemeMode::dark; }},
      {"colour", [](auto& n) { return n.setPrimaryColor(ArgbColor{0xFF00FF00}); },
       "save primary_color", [](const auto& s) { return s.primaryColor == ArgbColor{0xFF00FF00}; }},
      {"locale", [](auto& n) { return n.setLocaleSetting(AppLocale::ja); }, "save locale",
       [](const auto& s) { return s.locale == AppLocale::ja; }},
      {"depth", [](auto& n) { return n.setHistoryDepth(5); }, "save history_depth",
       [](const auto& s) { return s.historyDepth == 5; }},
      {"encryption", [](auto& n) { return n.setHistoryEncryption(false); },
       "save history_encryption", [](const auto& s) { return !s.historyEncryption; }},
      {"autostart", [](auto& n) { return n.setAutostart(false); }, "save autostart",
       [](const auto& s) { return !s.autostart; }},
      {"notifications", [](auto& n) { return n.setShowNotifications(false); },
       "save show_notifications", [](const auto& s) { return !s.showNotifications; }},
      {"sound", [](auto& n) { return n.setNotificationSound(true); }, "save notification_sound",
       [](const auto& s) { return s.notificationSound; }},
      {"formatting", [](auto& n) { return n.setPreserveFormatting(true); },
       "save preserve_formatting", [](const auto& s) { return s.preserveFormatting; }},
      {"images", [](auto& n) { return n.setIgnoreImages(true); }, "save ignore_images",
       [](const auto& s) { return s.ignoreImages; }},
      {"files", [](auto& n) { return n.setIgnoreFiles(true); }, "save ignore_files",
       [](const auto& s) { return s.ignoreFiles; }},
      {"on top", [](auto& n) { return n.setKeepOnTop(true); }, "save keep_on_top",
       [](const auto& s) { return s.keepOnTop; }},
      {"slide", [](auto& n) { return n.setSlideAnimation(false); }, "save slide_animation",
       [](const auto& s) { return !s.slideAnimation; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    events_.log.clear();
    QFuture<void> done = row.call(notifier_);
    // With no side effect to wait for, the returned future is already finished when the setter
    // returns.
    ASSERT_TRUE(done.isFinished());
    done.waitForFinished();
    // Every value here differs from the default, so each save is followed by exactly one publish.
    EXPECT_EQ(events_.log, QStringList({row.event, "publish"}));
    EXPECT_TRUE(row.published(notifier_.value()));
  }
  // Every change is kept: each publish copies the state current at that moment.
  EXPECT_EQ(notifier_.value(), prefs_.loadSettings());
  EXPECT_EQ(store_.inner.getInt("history_depth"), 5);  // the setter does not clamp
}

TEST_F(SettingsNotifierTest, NoneClearsColourAndLanguage) {
  notifier_.setPrimaryColor(ArgbColor{0xFF607D8B}).waitForFinished();
  notifier_.setLocaleSetting(AppLocale::ar).waitForFinished();
  events_.log.clear();
  notifier_.setPrimaryColor(std::nullopt).waitForFinished();
  notifier_.setLocaleSetting(std::nullopt).waitForFinished();
  // Passing nullopt removes the key rather than saving an empty value, and the removal still
  // publishes.
  EXPECT_EQ(events_.log,
            QStringList({"remove primary_color", "publish", "remove locale", "publish"}));
  EXPECT_EQ(notifier_.value().primaryColor, std::nullopt);
  EXPECT_EQ(notifier_.value().locale, std::nullopt);
}

TEST_F(SettingsNotifierTest, EqualValueIsStillWritten) {
  notifier_.setThemeMode(ThemeMode::system).waitForFinished();
  // Both values equal the defaults (system theme, edge trigger on), so neither save publishes. The
  // edge monitor is still configured, on the right because the UI locale is English.
  notifier_.setEdgeTrigger(true).waitForFinished();
  // The state container publishes only changes; the writes and the side effect still happen.
  EXPECT_EQ(events_.log,
            QStringList({"save theme_mode", "save edge_trigger", "configureEdgeTrigger 1 1"}));
}

TEST_F(SettingsNotifierTest, EdgeTriggerRestartsTheMonitorOnTheCurrentSide) {
  notifier_.setEdgeTrigger(false).waitForFinished();
  // Disabling still calls the configurator, with enabled 0 and the current side 1.
  EXPECT_EQ(events_.log, QStringList({"save edge_trigger", "publish", "configureEdgeTrigger 0 1"}));
  EXPECT_EQ(store_.inner.getBool("edge_trigger"), false);
}

TEST_F(SettingsNotifierTest, WindowSideDocksThenRestartsTheMonitor) {
  notifier_.setWindowOnRight(true).waitForFinished();
  EXPECT_TRUE(events_.log.isEmpty()) << "the current side does nothing at all";

  // Holding replies exposes the order: the window is docked first, and the edge call is made only
  // after that future finishes.
  effects_.hold = true;
  QFuture<void> done = notifier_.setWindowOnRight(false);
  // "updateWindowBounds 0 1" means no width was given and the move is animated.
  EXPECT_EQ(events_.log, QStringList({"save window_side", "publish", "updateWindowBounds 0 1"}));
  EXPECT_FALSE(done.isFinished());
  ASSERT_EQ(effects_.held.size(), 1u);
  effects_.held[0]->finish();  // the window is docked: now the edge monitor follows
  EXPECT_EQ(events_.log.last(), "configureEdgeTrigger 1 0");
  // The returned future also waits for the edge call, so it stays unfinished until the second held
  // reply finishes.
  EXPECT_FALSE(done.isFinished());
  ASSERT_EQ(effects_.held.size(), 2u);
  effects_.held[1]->finish();
  EXPECT_TRUE(done.isFinished());
  EXPECT_FALSE(prefs_.loadWindowOnRight());
}

TEST_F(SettingsNotifierTest, HotkeySettersStoreSortedNamesAndRegisterAllThree) {
  using M = HotkeyModifier;
  // The recorded Ctrl+Alt+V is stored with its names sorted, so its text differs from the default
  // text, which lists control before alt.
  notifier_.setPasteSequentialHotkey({458777, {M::control, M::alt}}).waitForFinished();
  const QString stored = R"({"usageCode":458777,"modifiers":["alt","control"]})";
  EXPECT_EQ(store_.inner.getString("paste_sequential_hotkey"), stored);
  EXPECT_EQ(notifier_.value().pasteSequentialHotkey, stored);
  // After the save, all three hotkeys are registered at once from the current state; the two
  // unchanged ones are the default texts the state starts with.
  EXPECT_EQ(events_.log, QStringList({"save paste_sequential_hotkey", "publish",
                                      "registerHotkeys " + QString(defaultPastePreviousHotkeyJson) +
                                          " " + stored + " " + defaultShowHotkeyMainJson}));
  // The unchanged hotkeys come from the state defaults and are never written to the store.
  EXPECT_FALSE(store_.inner.containsKey("show_hotkey_main"));

  events_.log.clear();
  notifier_.setShowHotkeyMain({458756, {M::meta}}).waitForFinished();
  notifier_.setPastePreviousHotkey({458756, {M::shift}}).waitForFinished();
  // Each of the two setters adds a save, a publish and one registration, six entries in all; the
  // last one carries all three current texts.
  EXPECT_EQ(events_.log.size(), 6);
  EXPECT_EQ(events_.log[5], QString("registerHotkeys ") +
                                R"({"usageCode":458756,"modifiers":["shift"]} )" + stored +
                                R"( {"usageCode":458756,"modifiers":["meta"]})");
}

TEST_F(SettingsNotifierTest, FailedSaveStopsAtStepOne) {
  // Every write now throws, so each setter stops at its save, before publishing or running any
  // effect.
  store_.inner.failWrites(QString("disk full"));
  const SettingsState before = notifier_.value();
  const std::function<QFuture<void>()> calls[] = {
      [this] { return notifier_.setThemeMode(ThemeMode::dark); },
      [this] { return notifier_.setPrimaryColor(std::nullopt); },
      [this] { return notifier_.setEdgeTrigger(false); },
      [this] { return notifier_.setWindowOnRight(false); },
      [this] {
        return notifier_.setShowHotkeyMain({458752, {}});
      },
  };
  for (const auto& call : calls) {
    QFuture<void> done = call();
    // The error comes back through an already finished future carrying PreferenceError, not as an
    // exception from the setter call.
    ASSERT_TRUE(done.isFinished());
    EXPECT_THROW(done.waitForFinished(), PreferenceError);
  }
  EXPECT_TRUE(events_.log.isEmpty()) << events_.log.join("; ").toStdString();
  // The in-memory state is unchanged, even for setters that would otherwise have gone on to an
  // effect.
  EXPECT_EQ(notifier_.value(), before);
}

TEST_F(SettingsNotifierTest, FailedSideEffectFailsAfterPublishing) {
  // Replies fail but are not held, so each future is finished, with its error, as soon as it is
  // returned.
  effects_.fail = true;
  QFuture<void> done = notifier_.setWindowOnRight(false);
  // The setter's future rethrows the error from the bounds updater.
  EXPECT_THROW(done.waitForFinished(), std::runtime_error);
  // The window could not be docked: the edge monitor is not touched, the setting stands.
  EXPECT_EQ(events_.log, QStringList({"save window_side", "publish", "updateWindowBounds 0 1"}));
  EXPECT_FALSE(notifier_.value().windowOnRight);
  EXPECT_EQ(store_.inner.getBool("window_side"), false);
}

TEST_F(SettingsNotifierTest, InterleavedSettersKeepEachOthersFields) {
  effects_.hold = true;
  // The window-side change now waits on its held bounds update while the other setters run.
  QFuture<void> side = notifier_.setWindowOnRight(false);
  notifier_.setKeepOnTop(true).waitForFinished();
  QFuture<void> edge = notifier_.setEdgeTrigger(false);
  // Each setter changed the state from its current value, so the pending side change did not
  // overwrite keepOnTop or edgeTrigger.
  EXPECT_FALSE(notifier_.value().windowOnRight);
  EXPECT_TRUE(notifier_.value().keepOnTop);
  EXPECT_FALSE(notifier_.value().edgeTrigger);
  // The side change captured its own state: its edge call uses enabled = true.
  effects_.held[0]->finish();
  EXPECT_EQ(events_.log.last(), "configureEdgeTrigger 1 0");
  // The remaining held replies are the edge call from setEdgeTrigger and the one made after
  // docking; finishing them lets both futures complete.
  for (std::size_t i = 1; i < effects_.held.size(); ++i) {
    effects_.held[i]->finish();
  }
  EXPECT_TRUE(side.isFinished());
  EXPECT_TRUE(edge.isFinished());
}

}  // namespace
}  // namespace vellicor::settings
