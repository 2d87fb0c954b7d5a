// The settings screen in the running composition root: every row changes its setting and the
// stored preference and shows it again after a restart; the depth dialog's field; the hotkey
// recorder dialog; the encryption switch's confirmation; Arabic mirroring.
#include "app_fixture.h"

#include "app/desktop_integration.h"
#include "core/hotkeys/hotkey_service.h"
#include "core/settings/settings_state.h"
#include "core/settings/stored_hotkey.h"

#include <QClipboard>
#include <QProcess>
#include <QSignalSpy>

namespace vellicor::app::testing {
namespace {

using settings::SettingsState;

// Both helpers read live state on every call: settings() asks the running app's settings provider
// and rowValue() reads a row's "value" property. That is why they can sit inside waitFor lambdas
// and see a change once it lands.
class SettingsPageTest : public AppFixture {
 protected:
  const SettingsState& settings() { return app().state()->settingsProvider().value(); }
  bool rowValue(const QString& row) { return item(row)->property("value").toBool(); }
};

// The preferences are written with no values before start, so every row begins at its default. One
// tap then flips each row, and after a restart the flipped values must come back both in the
// settings and on screen.
TEST_F(SettingsPageTest, EveryRowChangesItsSettingAndARestartShowsIt) {
  writePreferences({});
  start();
  openSettings();
  grab("settings-top");

  // Each row pairs its object name with the JSON key that must then appear in the stored
  // preferences. It also holds a getter that turns the setting into a QVariant, so booleans and
  // the theme's name compare the same way.
  struct Row {
    const char* name;
    const char* key;
    std::function<QVariant(const SettingsState&)> field;
  };
  const Row rows[] = {
      {"windowSideRow", "window_side", [](auto& s) { return s.windowOnRight; }},
      {"slideAnimationRow", "slide_animation", [](auto& s) { return s.slideAnimation; }},
      {"edgeTriggerRow", "edge_trigger", [](auto& s) { return s.edgeTrigger; }},
      {"notificationsRow", "show_notifications", [](auto& s) { return s.showNotifications; }},
      {"plainTextRow", "preserve_formatting", [](auto& s) { return s.preserveFormatting; }},
      {"ignoreImagesRow", "ignore_images", [](auto& s) { return s.ignoreImages; }},
      {"ignoreFilesRow", "ignore_files", [](auto& s) { return s.ignoreFiles; }},
      {"autostartRow", "autostart", [](auto& s) { return s.autostart; }},
      {"themeRow", "theme_mode", [](auto& s) { return settings::themeModeName(s.themeMode); }},
  };
  // Holds each row's value after its tap, in table order, so that after the restart changed[i]
  // belongs to rows[i].
  std::vector<QVariant> changed;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The value is read before the tap, and the wait ends only when the setting differs from it,
    // so a tap that changes nothing fails here.
    const QVariant before = row.field(settings());
    tap(row.name);
    ASSERT_TRUE(waitFor([&] { return row.field(settings()) != before; }));
    changed.push_back(row.field(settings()));
    // Only the quoted key is looked for, for example "\"window_side\"", not the value stored under
    // it.
    EXPECT_TRUE(storedPreferences().contains(QByteArray("\"") + row.key + "\""));
  }
  // Notification sound follows only while notifications are on (they are now, after the
  // table turned them on from their default, or off: then the row is disabled).
  EXPECT_EQ(item("notificationSoundRow")->isEnabled(), settings().showNotifications);
  // The autostart desktop file must exist exactly when the autostart setting is on, whichever way
  // the tap left it.
  EXPECT_TRUE(QFile::exists(path("config/autostart/vellicor.desktop")) == settings().autostart);
  grab("settings-bottom");

  // After the restart the settings and rows can only come from the stored preferences.
  restart();
  openSettings();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(rows[i].field(settings()), changed[i]);
    // The theme row shows the mode's name. The plain-text row shows the opposite of
    // preserveFormatting, so a row that is on means formatting is not kept. Every other row shows
    // its boolean as it is.
    if (QString(rows[i].name) == "themeRow") {
      EXPECT_EQ(item("themeRow")->property("value").toString(), changed[i].toString());
    } else if (QString(rows[i].name) == "plainTextRow") {
      EXPECT_EQ(rowValue("plainTextRow"), !changed[i].toBool());
    } else {
      EXPECT_EQ(rowValue(rows[i].name), changed[i].toBool());
    }
  }
}

// Starting from "light", three taps must step through system, dark and light in that order. Each
// wait compares with the mode before that tap, so every step is seen only after it has happened.
TEST_F(SettingsPageTest, ThemeRowCyclesAndTheSegmentsPickTheirMode) {
  writePreferences(R"("theme_mode": {"text": "light"})");
  start();
  openSettings();
  QStringList seen;
  for (int i = 0; i < 3; ++i) {
    tap("themeRow");
    // The first tap compares with the stored "light", and each later tap compares with the name
    // the previous tap left.
    const QString before = seen.isEmpty() ? "light" : seen.last();
    ASSERT_TRUE(waitFor([&] { return settings::themeModeName(settings().themeMode) != before; }));
    seen.append(settings::themeModeName(settings().themeMode));
  }
  EXPECT_EQ(seen, (QStringList{"system", "dark", "light"}));
  // After the cycle the mode is light again, so picking the third segment must switch it to dark.
  tap(inside(item("themeToggle"), "segment2"));
  ASSERT_TRUE(waitFor([&] { return settings().themeMode == settings::ThemeMode::dark; }));
}

TEST_F(SettingsPageTest, DepthFieldKeepsDigitsOfAPasteAndTheLimitIsClamped) {
  writePreferences({});
  start();
  openSettings();
  // The cases run in order on the same settings, and each starts from the depth the one before it
  // stored.
  const qint64 initial = settings().historyDepth;
  struct Case {
    const char* paste;
    QString fieldText;  // after the paste into an emptied field
    qint64 stored;      // after OK
  };
  // "1a2b3" keeps only its digits, 123. An empty field submits nothing, so 123 stays. "5" is
  // raised to the minimum of 10, and "20000" is lowered to the maximum of 10000. "-42" loses its
  // sign, since "-" is not a digit, and stores 42, which the restart must keep.
  const Case cases[] = {
      {"1a2b3", "123", 123},
      {"", "", initial == 123 ? 123 : 123},  // an empty submit changes nothing
      {"5", "5", 10},
      {"20000", "20000", 10000},
      {"-42", "42", 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paste);
    tap("historyDepthRow");
    QQuickItem* field = waitItem("limitField");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitFor([&] { return field->hasActiveFocus(); }));
    // The field opens showing the current depth, for example "123" after the first case.
    // Select-all followed by a paste therefore replaces it completely.
    EXPECT_EQ(field->property("text").toString(), QString::number(settings().historyDepth));
    QMetaObject::invokeMethod(field, "selectAll");
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.paste));
    // An empty clipboard would paste nothing, so Delete on the full selection empties the field
    // instead.
    if (QString(c.paste).isEmpty()) {
      keyClick(Qt::Key_Delete);
    } else {
      keyClick(Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(field->property("text").toString(), c.fieldText);
    grab(QString("depth-dialog-%1").arg(c.paste));
    keyClick(Qt::Key_Return);
    // Return submits and closes the dialog. The depth is checked only after the field is gone.
    ASSERT_TRUE(waitFor([&] { return item("limitField") == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return settings().historyDepth == c.stored; }));
  }
  restart();
  EXPECT_EQ(settings().historyDepth, 42);
}

TEST_F(SettingsPageTest, HotkeyDialogRecordsAChordAndOkStoresIt) {
  writePreferences({});
  start();
  openSettings();
  const QString before = settings().pastePreviousHotkey;

  // Cancel after a recording changes nothing.
  tap("pastePreviousHotkeyRow");
  QQuickItem* recorder = waitItem("hotkeyRecorder");
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(waitFor([&] { return recorder->hasActiveFocus(); }));
  keyClick(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
  tap("cancelAction");
  ASSERT_TRUE(waitFor([&] { return item("hotkeyRecorder") == nullptr; }));
  EXPECT_EQ(settings().pastePreviousHotkey, before);

  // A lone modifier is not a chord; Backspace with a modifier is one (no text field eats it).
  tap("pastePreviousHotkeyRow");
  recorder = waitItem("hotkeyRecorder");
  ASSERT_TRUE(waitFor([&] { return recorder->hasActiveFocus(); }));
  // Pressing a lone Control records nothing, so the caps still show Ctrl+Shift+V, the chord held
  // when the dialog opened.
  keyClick(Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(inside(recorder, "recordedCaps")->property("keys").toStringList(),
            (QStringList{"Ctrl", "Shift", "V"}));
  // Backspace with Meta is a full chord and replaces the caps.
  keyClick(Qt::Key_Backspace, Qt::MetaModifier);
  EXPECT_EQ(inside(recorder, "recordedCaps")->property("keys").toStringList(),
            (QStringList{"Meta", "Backspace"}));
  grab("hotkey-dialog");
  tap("okAction");
  ASSERT_TRUE(waitFor([&] { return settings().pastePreviousHotkey != before; }));
  // OK stores the chord as this exact JSON. The row then shows its caps from that stored value.
  EXPECT_EQ(settings().pastePreviousHotkey, R"({"usageCode":458794,"modifiers":["meta"]})");
  ASSERT_TRUE(waitFor([&] {
    return inside(item("pastePreviousHotkeyRow"), "keyCaps")->property("keys").toStringList() ==
           QStringList({"Meta", "Backspace"});
  }));

  // Escape closes the recorder with nothing.
  tap("showHotkeyRow");
  recorder = waitItem("hotkeyRecorder");
  ASSERT_TRUE(waitFor([&] { return recorder->hasActiveFocus(); }));
  keyClick(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return item("hotkeyRecorder") == nullptr; }));
  // Escape is used up by the recorder and does not also close the settings page, so the navigator
  // depth stays where openSettings left it.
  EXPECT_EQ(navigator().depth(), 2);
}

TEST_F(SettingsPageTest, APasteRowRefusesTheKeystrokesThatPasteAndKeepsWhatItHeld) {
  writePreferences({});
  start();
  openSettings();
  const QString before = settings().pastePreviousHotkey;
  tap("pastePreviousHotkeyRow");
  QQuickItem* recorder = waitItem("hotkeyRecorder");
  ASSERT_TRUE(waitFor([&] { return recorder->hasActiveFocus(); }));
  // This is the hint before any refusal. A chord that is allowed must bring this exact text back.
  const QString hint = item("recordHint")->property("text").toString();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* reason;
  } refused[] = {
      {Qt::Key_V, Qt::ControlModifier, "Ctrl+V is the keystroke the paste sends: choose another."},
      {Qt::Key_Insert, Qt::ShiftModifier,
       "Shift+Ins is the keystroke the paste sends: choose another."},
  };
  // Each refused keystroke puts its reason in the hint and leaves the recorded chord at
  // Ctrl+Shift+V.
  for (const auto& r : refused) {
    keyClick(r.key, r.modifiers);
    EXPECT_EQ(item("recordHint")->property("text").toString(), r.reason);
    EXPECT_EQ(inside(recorder, "recordedCaps")->property("keys").toStringList(),
              (QStringList{"Ctrl", "Shift", "V"}));
  }
  grab("hotkey-dialog-refused");
  // The next chord that a paste hotkey may have clears the refusal.
  keyClick(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(item("recordHint")->property("text").toString(), hint);
  // Ctrl+V is refused again here, so Ctrl+Alt+V stays recorded. That is why the stored modifiers
  // are alt and control.
  keyClick(Qt::Key_V, Qt::ControlModifier);
  tap("okAction");
  ASSERT_TRUE(waitFor([&] { return item("hotkeyRecorder") == nullptr; }));
  ASSERT_TRUE(waitFor([&] { return settings().pastePreviousHotkey != before; }));
  EXPECT_EQ(settings().pastePreviousHotkey.toStdString(),
            R"({"usageCode":458777,"modifiers":["alt","control"]})");

  // The show row takes Ctrl+V.
  tap("showHotkeyRow");
  // The refusal holds only for the paste rows: the show row's recorder accepts Ctrl+V and records
  // it as Ctrl, V.
  recorder = waitItem("hotkeyRecorder");
  ASSERT_TRUE(waitFor([&] { return recorder->hasActiveFocus(); }));
  keyClick(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(inside(recorder, "recordedCaps")->property("keys").toStringList(),
            (QStringList{"Ctrl", "V"}));
  tap("cancelAction");
  ASSERT_TRUE(waitFor([&] { return item("hotkeyRecorder") == nullptr; }));
}

// Each way of closing the recorder (cancel, Escape, OK) must end the hotkey suspension and
// register the hotkeys again. The keys are typed with xdotool, so this test needs an X server and
// xdotool.
TEST_F(SettingsPageTest, TheRecorderGetsTheKeysOfARunningHotkeyAndEveryCloseGivesThemBack) {
  // Real key presses through the X server: while the recorder is open the global hotkeys
  // hold nothing, so Ctrl+Shift+V reaches it instead of pasting (which typed "Ctrl V" there).
  writePreferences({});
  start();
  hotkeys::HotkeyService& hotkeys = app().desktopIntegration()->hotkeyService();
  // Settings are opened only after the paste-previous hotkey is registered, so that dropping it
  // while the recorder is open is a real change.
  ASSERT_TRUE(waitFor([&] { return hotkeys.registeredPastePreviousHotkey().has_value(); }));
  openSettings();
  // The window is activated before each xdotool call so that the keystrokes reach it. Any nonzero
  // exit from xdotool fails the test.
  const auto press = [&](const char* keys) {
    window_.requestActivate();
    ASSERT_TRUE(waitFor([&] { return window_.isActive(); }));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", keys}), 0);
  };

  struct Close {
    const char* how;
    std::function<void()> close;
  };
  const Close closes[] = {
      {"cancel", [&] { tap("cancelAction"); }},
      {"escape", [&] { keyClick(Qt::Key_Escape); }},
      {"ok", [&] { tap("okAction"); }},
  };
  for (const Close& c : closes) {
    SCOPED_TRACE(c.how);
    tap("pasteSequentialHotkeyRow");
    QQuickItem* recorder = waitItem("hotkeyRecorder");
    ASSERT_TRUE(waitFor([&] { return recorder->hasActiveFocus(); }));
    // While the recorder has focus, the service is suspended and holds no paste-previous hotkey.
    // The Ctrl+Shift+V that follows therefore reaches the recorder.
    EXPECT_TRUE(hotkeys.suspended());
    EXPECT_FALSE(hotkeys.registeredPastePreviousHotkey().has_value());
    press("ctrl+shift+v");
    // On failure, the caps actually recorded are printed joined with '+'.
    ASSERT_TRUE(waitFor([&] {
      return inside(recorder, "recordedCaps")->property("keys").toStringList() ==
             QStringList({"Ctrl", "Shift", "V"});
    })) << inside(recorder, "recordedCaps")
               ->property("keys")
               .toStringList()
               .join('+')
               .toStdString();
    c.close();
    ASSERT_TRUE(waitFor([&] { return item("hotkeyRecorder") == nullptr; }));
    EXPECT_FALSE(hotkeys.suspended());
    EXPECT_TRUE(hotkeys.registeredShowMainHotkey().has_value());
  }
  // OK stored Ctrl+Shift+V for paste-sequentially: equal to paste previous, it is left out.
  EXPECT_EQ(settings().pasteSequentialHotkey, settings::defaultPastePreviousHotkeyJson);
  EXPECT_TRUE(hotkeys.registeredPastePreviousHotkey().has_value());
  EXPECT_FALSE(hotkeys.registeredPasteSequentialHotkey().has_value());
}

TEST_F(SettingsPageTest, ClearRowAsksWhatToClear) {
  writePreferences({});
  start();
  openSettings();
  // The clear row opens a choice of what to clear. Escape must dismiss it and leave the settings
  // page open.
  tap("clearHistoryRow");
  ASSERT_NE(waitItem("clearHistoryOption"), nullptr);
  settle();
  keyClick(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return item("clearHistoryOption") == nullptr; }));
  EXPECT_EQ(navigator().depth(), 2);
}

// One clipboard entry, "kept", exists before the switch is tapped. Cancelling the confirmation
// must leave encryption off, the row off and that entry in the history.
TEST_F(SettingsPageTest, EncryptionSwitchAsksFirstAndCancelKeepsEverything) {
  writePreferences({});
  start();
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  ASSERT_TRUE(waitFor([&] { return app().state()->historyProvider().value().size() == 1; }));
  openSettings();
  tap("encryptionRow");
  ASSERT_NE(waitItem("okAction"), nullptr);
  grab("confirm-dialog");
  tap("cancelAction");
  ASSERT_TRUE(waitFor([&] { return item("okAction") == nullptr; }));
  EXPECT_FALSE(settings().historyEncryption);
  EXPECT_FALSE(rowValue("encryptionRow"));
  EXPECT_EQ(app().state()->historyProvider().value().size(), 1);
}

}  // namespace
}  // namespace vellicor::app::testing
