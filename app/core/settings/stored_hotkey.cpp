/*
 * Turns recorded hotkeys into the text kept in preferences, and supplies the three default
 * hotkeys. hotkeyToStoredJson maps each modifier to its name, sorts the names and drops repeats,
 * then passes them to storedHotkeyJson. storedHotkeyJson writes the JSON text with "usageCode"
 * first and "modifiers" second.
 */
#include "core/settings/stored_hotkey.h"

#include <algorithm>

namespace vellicor::settings {

QString hotkeyModifierName(HotkeyModifier modifier) {
  switch (modifier) {
    case HotkeyModifier::alt:
      return "alt";
    case HotkeyModifier::capsLock:
      return "capsLock";
    case HotkeyModifier::control:
      return "control";
    case HotkeyModifier::fn:
      return "fn";
    case HotkeyModifier::meta:
      return "meta";
    case HotkeyModifier::shift:
      return "shift";
  }
  // Reached only when modifier holds a value outside the listed enumerators, and such a value is
  // stored as shift.
  return "shift";
}

QString storedHotkeyJson(std::uint32_t usageCode, const QStringList& modifierNames) {
  // Written by hand: the member order is part of the stored text, and the names need no
  // escaping.
  QStringList quoted;
  for (const QString& name : modifierNames) {
    // Names are quoted without escaping, so a name must contain no quote or backslash; the names
    // from hotkeyModifierName contain neither.
    quoted.append('"' + name + '"');
  }
  return QStringLiteral(R"({"usageCode":%1,"modifiers":[%2]})")
      .arg(usageCode)
      .arg(quoted.join(','));
}

QString hotkeyToStoredJson(const RecordedHotkey& hotkey) {
  QStringList names;
  for (HotkeyModifier modifier : hotkey.modifiers) {
    names.append(hotkeyModifierName(modifier));
  }
  // Sorting by code unit makes the text independent of the order the keys were pressed: {shift,
  // control} and {control, shift} both give ["control","shift"].
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
  // std::unique drops only adjacent repeats, so it must come after the sort; {alt, alt} becomes
  // ["alt"].
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return storedHotkeyJson(hotkey.usageCode, names);
}

RecordedHotkey defaultShowHotkeyMain() {
  return {.usageCode = kUsageKeyC, .modifiers = {HotkeyModifier::control, HotkeyModifier::shift}};
}

RecordedHotkey defaultPastePreviousHotkey() {
  return {.usageCode = kUsageKeyV, .modifiers = {HotkeyModifier::control, HotkeyModifier::shift}};
}

RecordedHotkey defaultPasteSequentialHotkey() {
  return {.usageCode = kUsageKeyV, .modifiers = {HotkeyModifier::control, HotkeyModifier::alt}};
}

}  // namespace vellicor::settings
