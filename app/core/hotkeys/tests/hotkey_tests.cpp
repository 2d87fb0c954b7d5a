/*
 * Tests stored-hotkey parsing, hotkey comparison, the physical key table, and HotkeyService
 * running against FakeGlobalHotkeys. The fixture wires each service handler to append a word to
 * `pressed` and captures every log record. A test drives registerHotkeys through apply(), then
 * checks the fake's call list, its registered labels, what a press runs, and the warnings logged.
 */
#include "core/hotkeys/hotkey_service.h"
#include "core/hotkeys/testing/fake_global_hotkeys.h"
#include "core/logging/logger.h"

#include <gtest/gtest.h>

namespace vellicor::hotkeys {
namespace {

using M = HotkeyModifier;

// Builds stored settings text from a usage code and modifier names using the same writer the
// settings use.
QString json(std::uint32_t usage, const QStringList& modifiers) {
  return settings::storedHotkeyJson(usage, modifiers);
}

TEST(ParseStoredHotkey, TextsToHotkeys) {
  const Hotkey fallback = defaultShowMainHotkey();
  // Each case gives the text, whether parsing must fall back, and otherwise the usage and
  // modifiers expected; 458777 is 0x70019, the V key. Unknown names and non-string entries are
  // dropped, repeats are kept, and a non-array modifiers value gives none. The parser falls back
  // on a text or fractional or huge code, an unknown code, a missing code, a non-object, broken
  // JSON or invalid UTF-8.
  const struct {
    const char* text;
    bool isFallback;
    std::uint32_t usage;
    QList<M> modifiers;
  } cases[] = {
      {"", true, 0, {}},
      {R"({"usageCode": 458777, "modifiers": ["shift", "control"]})",
       false,
       0x70019,
       {M::shift, M::control}},
      {R"({"usageCode": 458777, "modifiers": ["control", "hyper", 5]})",
       false,
       0x70019,
       {M::control}},
      {R"({"usageCode": 458777})", false, 0x70019, {}},
      {R"({"usageCode": 458777, "modifiers": "control"})", false, 0x70019, {}},
      {R"({"usageCode": 458777, "modifiers": ["alt", "alt", "meta", "fn", "capsLock"]})",
       false,
       0x70019,
       {M::alt, M::alt, M::meta, M::fn, M::capsLock}},
      {R"({"usageCode": "458777"})", true, 0, {}},
      {"[1, 2]", true, 0, {}},
      {"null", true, 0, {}},
      {R"({"usageCode": 458777.5})", true, 0, {}},
      {R"({"usageCode": 1e300})", true, 0, {}},
      {R"({"usageCode": 1})", true, 0, {}},
      {R"({"modifiers": ["control"]})", true, 0, {}},
      {R"({"usageCode": 458777, "modifiers": [)", true, 0, {}},
      {"\xff\xfe{", true, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Hotkey parsed = parseStoredHotkey(QString::fromUtf8(c.text), fallback);
    // A fallback result carries the fallback's identifier. A real parse gets a fresh identifier,
    // which the EXPECT_NE below checks.
    if (c.isFallback) {
      EXPECT_EQ(parsed.identifier, fallback.identifier);
      continue;
    }
    EXPECT_EQ(parsed.key.usageCode, c.usage);
    EXPECT_EQ(parsed.modifiers, c.modifiers);
    EXPECT_EQ(parsed.scope, HotkeyScope::system);
    EXPECT_NE(parsed.identifier, fallback.identifier);
  }
}

TEST(ParseStoredHotkey, StoredDefaultsMatchTheDefaultHotkeys) {
  // `other` (A, no modifiers) serves as the fallback here, so a stored default that failed to
  // parse cannot match its default hotkey by accident.
  const Hotkey other = parseStoredHotkey(json(0x70004, {}), defaultShowMainHotkey());
  EXPECT_TRUE(sameHotkey(parseStoredHotkey(settings::defaultShowHotkeyMainJson, other),
                         defaultShowMainHotkey()));
  EXPECT_TRUE(sameHotkey(parseStoredHotkey(settings::defaultPastePreviousHotkeyJson, other),
                         defaultPastePreviousHotkey()));
  EXPECT_TRUE(sameHotkey(parseStoredHotkey(settings::defaultPasteSequentialHotkeyJson, other),
                         defaultPasteSequentialHotkey()));
  // Every hotkey made gets its own identifier, with the version-4 layout.
  EXPECT_NE(defaultShowMainHotkey().identifier, defaultShowMainHotkey().identifier);
  EXPECT_EQ(defaultShowMainHotkey().identifier.version(), QUuid::Random);
}

TEST(SameHotkey, ComparesKeyAndModifierSet) {
  Hotkey a = defaultPastePreviousHotkey();
  Hotkey b = defaultPastePreviousHotkey();
  // The order and repeats of modifiers don't matter: {shift, control, shift} equals the default
  // control+shift set, while {shift} alone does not.
  b.modifiers = {M::shift, M::control, M::shift};
  EXPECT_TRUE(sameHotkey(a, b));
  b.modifiers = {M::shift};
  EXPECT_FALSE(sameHotkey(a, b));
  EXPECT_FALSE(sameHotkey(defaultPastePreviousHotkey(), defaultShowMainHotkey()));
  EXPECT_FALSE(sameHotkey(defaultPastePreviousHotkey(), defaultPasteSequentialHotkey()));
}

TEST(PhysicalKeys, KnownKeysAreOnTheKeyboardPage) {
  EXPECT_EQ(QString(findPhysicalKey(0x70019)->label), "V");
  EXPECT_EQ(QString(findPhysicalKey(0x70006)->label), "C");
  EXPECT_FALSE(findPhysicalKey(0x70000).has_value());
  // -1 and 0x170019 must both miss. The second has the low 16 bits of V but sits on another page.
  EXPECT_FALSE(findPhysicalKey(-1).has_value());
  EXPECT_FALSE(findPhysicalKey(0x170019).has_value());
  for (const PhysicalKey& key : knownPhysicalKeys()) {
    EXPECT_EQ(key.usageCode >> 16, 7u);
    EXPECT_STRNE(key.label, "");
  }
}

struct HotkeyServiceTest : ::testing::Test {
  FakeGlobalHotkeys platform;
  QStringList pressed;
  // The handlers appear in the order of Handlers: toggle, previous, sequential.
  HotkeyService service{
      platform,
      {[this] { pressed.append("toggle"); }, [this] { pressed.append("previous"); },
       [this] { pressed.append("sequential"); }}};
  QList<logging::LogRecord> records;
  // Captures every record logged while the fixture lives. warnings() expects all of them to come
  // from HotkeyHelper and keeps the message text before the first colon.
  logging::ScopedRecordListener listener{
      [this](const logging::LogRecord& r) { records.append(r); }};

  QString show = settings::defaultShowHotkeyMainJson;
  QString previous = settings::defaultPastePreviousHotkeyJson;
  QString sequential = settings::defaultPasteSequentialHotkeyJson;

  void apply() {
    const QFuture<void> done = service.registerHotkeys(previous, sequential, show);
    // registerHotkeys finishes its work before returning, so the future must already be finished.
    ASSERT_TRUE(done.isFinished());
  }
  QStringList warnings() const {
    QStringList out;
    for (const logging::LogRecord& r : records) {
      EXPECT_EQ(r.loggerName, "HotkeyHelper");
      out.append(r.message.section(':', 0, 0));
    }
    return out;
  }
};

TEST_F(HotkeyServiceTest, EmptyTextsRegisterTheDefaultsAndTheHandlersRun) {
  show = previous = sequential = "";
  apply();
  // The first call releases everything once, then registers show, previous and sequential in that
  // order.
  EXPECT_EQ(platform.calls, QStringList({"unregisterAll", "register control+shift+C",
                                         "register control+shift+V", "register alt+control+V"}));
  EXPECT_TRUE(platform.press(defaultShowMainHotkey()));
  EXPECT_TRUE(platform.press(defaultPastePreviousHotkey()));
  EXPECT_TRUE(platform.press(defaultPasteSequentialHotkey()));
  EXPECT_EQ(pressed, QStringList({"toggle", "previous", "sequential"}));
  EXPECT_TRUE(records.isEmpty());
}

TEST_F(HotkeyServiceTest, SameTextsAgainRegisterNothing) {
  apply();
  platform.calls.clear();
  apply();
  // Texts that are unchanged leave every registration in place and make no platform call.
  EXPECT_TRUE(platform.calls.isEmpty());
  EXPECT_EQ(platform.registered.size(), 3);
}

TEST_F(HotkeyServiceTest, PastePreviousEqualToShowStaysUnregisteredUntilItDiffers) {
  apply();
  // 0x70006 with shift and control is C, the show combination, so previous is left out. Its
  // settings value is kept, and restoring the default registers previous again.
  previous = json(0x70006, {"shift", "control"});
  apply();
  EXPECT_FALSE(service.registeredPastePreviousHotkey().has_value());
  EXPECT_EQ(platform.labels(), QStringList({"control+shift+C", "alt+control+V"}));
  platform.press(defaultShowMainHotkey());
  EXPECT_EQ(pressed, QStringList({"toggle"}));

  previous = settings::defaultPastePreviousHotkeyJson;
  apply();
  EXPECT_TRUE(platform.press(defaultPastePreviousHotkey()));
  EXPECT_EQ(pressed.last(), "previous");
}

TEST_F(HotkeyServiceTest, PasteSequentialEqualToPreviousIsLeftOut) {
  apply();
  sequential = previous;
  apply();
  EXPECT_FALSE(service.registeredPasteSequentialHotkey().has_value());
  EXPECT_EQ(platform.labels(), QStringList({"control+shift+C", "control+shift+V"}));
  // With previous itself left out (equal to show), sequential may take previous's combination.
  previous = show;
  sequential = settings::defaultPastePreviousHotkeyJson;
  apply();
  EXPECT_EQ(platform.labels(), QStringList({"control+shift+C", "control+shift+V"}));
  EXPECT_TRUE(service.registeredPasteSequentialHotkey().has_value());
  platform.press(defaultPastePreviousHotkey());
  EXPECT_EQ(pressed, QStringList({"sequential"}));
}

TEST_F(HotkeyServiceTest, SwappingShowAndPasteKeepsBoth) {
  apply();
  std::swap(show, previous);
  platform.calls.clear();
  apply();
  // Both stale registrations go before either new one. Registering first would hit the fake's
  // duplicate refusal.
  EXPECT_EQ(platform.calls, QStringList({"unregister control+shift+C", "unregister control+shift+V",
                                         "register control+shift+V", "register control+shift+C"}));
  EXPECT_TRUE(records.isEmpty());
  platform.press(defaultPastePreviousHotkey());  // Ctrl+Shift+V now shows
  platform.press(defaultShowMainHotkey());
  EXPECT_EQ(pressed, QStringList({"toggle", "previous"}));
}

TEST_F(HotkeyServiceTest, ARefusedCombinationIsLoggedAndTriedAgainNextTime) {
  platform.takenElsewhere.append(defaultPastePreviousHotkey());
  apply();
  // The refusal is logged once and swallowed, and the other two hotkeys still register.
  EXPECT_EQ(warnings(), QStringList({"Failed to register hotkey"}));
  EXPECT_TRUE(
      records[0].message.startsWith("Failed to register hotkey: HotKey(key: V (0x00070019), "
                                    "modifiers: [control, shift], scope: system"));
  EXPECT_EQ(records[0].error, "BadAccess: held by another application");
  EXPECT_FALSE(service.registeredPastePreviousHotkey().has_value());
  EXPECT_EQ(platform.labels(), QStringList({"control+shift+C", "alt+control+V"}));

  platform.takenElsewhere.clear();
  platform.calls.clear();
  apply();
  // Only the missing combination is tried again; the two held ones are left alone.
  EXPECT_EQ(platform.calls, QStringList({"register control+shift+V"}));
}

TEST_F(HotkeyServiceTest, CleanUpAndUnregisterFailuresAreLoggedAndSwallowed) {
  platform.failUnregisterAll = true;
  apply();
  apply();
  // The failed clean-up is logged but not repeated, because the release-everything step runs only
  // on the first call.
  EXPECT_EQ(platform.calls.count("unregisterAll"), 1);
  platform.failUnregister = true;
  // Unregister now fails, so replacing show with meta+A logs a warning, yet the new combination is
  // still registered.
  show = json(0x70004, {"meta"});
  apply();
  EXPECT_EQ(warnings(),
            QStringList({"Failed to unregister hotkeys on init", "Failed to unregister hotkey"}));
  // The stale one is forgotten whatever the platform said; the new one is tried.
  EXPECT_EQ(platform.calls.last(), "register meta+A");
  EXPECT_EQ(FakeGlobalHotkeys::label(*service.registeredShowMainHotkey()), "meta+A");
}

TEST_F(HotkeyServiceTest, PasteHotkeysOnAKeystrokeThatPastesAreRefused) {
  // Ctrl+V (any modifier order) and Shift+Insert paste by themselves: the paste would press
  // its own hotkey again. The show hotkey may take them; the settings keep their values.
  const struct {
    QString previous;
    QString sequential;
    QStringList registered;
    int refusals;
  } cases[] = {
      {json(0x70019, {"control"}),
       settings::defaultPasteSequentialHotkeyJson,
       {"control+shift+C", "alt+control+V"},
       1},
      {settings::defaultPastePreviousHotkeyJson,
       json(0x70049, {"shift"}),
       {"control+shift+C", "control+shift+V"},
       1},
      {json(0x70019, {"control", "control"}), json(0x70049, {"shift"}), {"control+shift+C"}, 2},
      {json(0x70019, {"control", "shift"}),
       json(0x70049, {"control"}),
       {"control+shift+C", "control+shift+V", "control+Insert"},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.previous + " / " + c.sequential).toStdString());
    records.clear();
    previous = c.previous;
    sequential = c.sequential;
    apply();
    EXPECT_EQ(platform.labels(), c.registered);
    EXPECT_EQ(warnings(), QStringList(c.refusals, "Failed to register hotkey"));
    for (const logging::LogRecord& r : records) {
      EXPECT_EQ(r.error, "the paste sends this keystroke itself");
    }
  }
  // Show may take Ctrl+V, so nothing is refused and pressing the paste keystroke runs toggle.
  show = json(0x70019, {"control"});
  previous = settings::defaultPastePreviousHotkeyJson;
  records.clear();
  apply();
  EXPECT_TRUE(records.isEmpty());
  EXPECT_TRUE(platform.press(pasteKeystroke()));
  EXPECT_EQ(pressed.last(), "toggle");
}

TEST_F(HotkeyServiceTest, SuspendedNothingIsHeldAndResumingRegistersWhatIsWantedByThen) {
  apply();
  service.suspend();
  // Two suspends need two resumes before anything is registered again.
  service.suspend();  // nested: the first resume keeps them released
  EXPECT_TRUE(platform.registered.isEmpty());
  EXPECT_FALSE(platform.press(defaultPastePreviousHotkey()));
  EXPECT_FALSE(service.registeredShowMainHotkey().has_value());

  // OK in the recorder stores the new chord while the hotkeys are still held back.
  platform.calls.clear();
  // 0x70004 is A. While suspended, the new chord is only noted and the platform sees no call.
  sequential = json(0x70004, {"control", "alt"});
  apply();
  EXPECT_TRUE(platform.calls.isEmpty());
  service.resume();
  EXPECT_TRUE(platform.registered.isEmpty());
  service.resume();
  EXPECT_EQ(platform.labels(),
            QStringList({"control+shift+C", "control+shift+V", "alt+control+A"}));
  EXPECT_TRUE(platform.press(defaultPastePreviousHotkey()));
  EXPECT_EQ(pressed, QStringList({"previous"}));
  // A resume with no matching suspend leaves the count and the registrations unchanged.
  service.resume();  // one resume too many changes nothing
  EXPECT_EQ(platform.registered.size(), 3);
  EXPECT_TRUE(records.isEmpty());
}

}  // namespace
}  // namespace vellicor::hotkeys
