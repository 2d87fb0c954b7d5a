/*
 * Builds Hotkey values from usage codes and stored JSON, compares them by physical key and
 * modifier set, and prints them. The default hotkeys come from the settings' recorded defaults and
 * get a fresh identifier each time they are made. parseStoredHotkey falls back to a hotkey the
 * caller gives on any unusable input instead of throwing.
 */
#include "core/hotkeys/hotkey.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

#include <array>
#include <cmath>

namespace vellicor::hotkeys {

namespace {

// The six modifiers searched, in this order, when a stored name is matched back to its value.
constexpr std::array kModifiers = {HotkeyModifier::alt,     HotkeyModifier::capsLock,
                                   HotkeyModifier::control, HotkeyModifier::fn,
                                   HotkeyModifier::meta,    HotkeyModifier::shift};

// One bit per modifier: the set a modifier list stands for.
unsigned modifierSet(const QList<HotkeyModifier>& modifiers) {
  // Example: [control, shift, control] and [shift, control] set the same two bits, which is how
  // sameHotkey ignores order and repetition.
  unsigned set = 0;
  for (HotkeyModifier modifier : modifiers) {
    set |= 1u << static_cast<unsigned>(modifier);
  }
  return set;
}

std::optional<HotkeyModifier> modifierNamed(const QString& name) {
  for (HotkeyModifier modifier : kModifiers) {
    if (settings::hotkeyModifierName(modifier) == name) {
      return modifier;
    }
  }
  return std::nullopt;
}

Hotkey make(std::uint32_t usageCode, QList<HotkeyModifier> modifiers) {
  Hotkey hotkey;
  // Expects a usage code that findPhysicalKey knows.
  hotkey.key = *findPhysicalKey(usageCode);
  hotkey.modifiers = std::move(modifiers);
  return hotkey;
}

Hotkey make(const settings::RecordedHotkey& hotkey) {
  return make(hotkey.usageCode, hotkey.modifiers);
}

// The integer a JSON number holds exactly; none for fractions, non-numbers and values beyond
// what a double holds exactly.
std::optional<std::int64_t> exactInteger(const QJsonValue& value) {
  // QJsonValue holds every JSON number as a double, so a quoted number such as "25" fails here
  // while 25 passes.
  if (!value.isDouble()) {
    return std::nullopt;
  }
  const double number = value.toDouble();
  // 1.5 fails the truncation test; the 9.0e15 bound stays below 2^53, and every integer up to 2^53
  // has an exact double.
  if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(number);
}

}  // namespace

QString Hotkey::toString() const {
  QStringList names;
  for (HotkeyModifier modifier : modifiers) {
    names.append(settings::hotkeyModifierName(modifier));
  }
  // The usage code is printed as eight zero-padded hex digits.
  return QStringLiteral("HotKey(key: %1 (0x%2), modifiers: [%3], scope: %4, identifier: %5)")
      .arg(QString::fromUtf8(key.label))
      .arg(key.usageCode, 8, 16, QLatin1Char('0'))
      .arg(names.join(QStringLiteral(", ")))
      .arg(scope == HotkeyScope::system ? QStringLiteral("system") : QStringLiteral("inapp"))
      .arg(identifier.toString(QUuid::WithoutBraces));
}

bool sameHotkey(const Hotkey& a, const Hotkey& b) {
  return a.key == b.key && modifierSet(a.modifiers) == modifierSet(b.modifiers);
}

Hotkey defaultShowMainHotkey() {
  return make(settings::defaultShowHotkeyMain());
}

Hotkey defaultPastePreviousHotkey() {
  return make(settings::defaultPastePreviousHotkey());
}

Hotkey defaultPasteSequentialHotkey() {
  return make(settings::defaultPasteSequentialHotkey());
}

Hotkey pasteKeystroke() {
  return make(settings::kUsageKeyV, {HotkeyModifier::control});
}

bool isPasteKeystroke(const Hotkey& hotkey) {
  // Also matches the second chord the declaration names, which has Shift as its only modifier.
  return sameHotkey(hotkey, pasteKeystroke()) ||
         sameHotkey(hotkey, make(0x00070049, {HotkeyModifier::shift}));
}

Hotkey parseStoredHotkey(const QString& text, const Hotkey& fallback) {
  if (text.isEmpty()) {
    return fallback;
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return fallback;
  }
  const QJsonObject object = document.object();
  const std::optional<std::int64_t> usageCode = exactInteger(object.value("usageCode"));
  // A usage code is looked up only when it is an exact integer; an unknown code falls back just
  // like a missing one.
  const std::optional<PhysicalKey> key = usageCode ? findPhysicalKey(*usageCode) : std::nullopt;
  if (!key) {
    return fallback;
  }
  // The parsed hotkey gets the default scope and a fresh identifier; only the key and the
  // modifiers come from the text, and nothing comes from the fallback.
  Hotkey hotkey;
  hotkey.key = *key;
  const QJsonValue modifiers = object.value("modifiers");
  if (modifiers.isArray()) {
    for (const QJsonValue& element : modifiers.toArray()) {
      // A non-string element converts to an empty string, which names no modifier and is skipped;
      // duplicates are kept.
      if (const auto modifier = modifierNamed(element.toString())) {
        hotkey.modifiers.append(*modifier);
      }
    }
  }
  return hotkey;
}

}  // namespace vellicor::hotkeys
