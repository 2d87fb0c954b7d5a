/*
 * Implements SettingsState's value operations: the ordered field names, the QVariantMap and string
 * forms, copyWith, and a hash that covers the same fields as the defaulted equality. fieldNames,
 * toMap, toString, copyWith and qHash each spell out all 18 fields, and toString pairs names with
 * values by index. Adding a field therefore means updating every one of these lists in the same
 * order.
 */
#include "core/settings/settings_state.h"

#include <QHashFunctions>

namespace vellicor::settings {
namespace {

// Lowercase literals so toString prints booleans as true or false rather than as numbers.
QString boolText(bool value) {
  return value ? "true" : "false";
}

}  // namespace

// A function-local static built once on first call and shared by every caller; toString depends on
// its order matching its values list index by index.
const QStringList& SettingsState::fieldNames() {
  static const QStringList names = {
      "themeMode",         "primaryColor",        "locale",
      "historyDepth",      "historyEncryption",   "autostart",
      "showNotifications", "notificationSound",   "preserveFormatting",
      "ignoreImages",      "ignoreFiles",         "keepOnTop",
      "edgeTrigger",       "slideAnimation",      "windowOnRight",
      "showHotkeyMain",    "pastePreviousHotkey", "pasteSequentialHotkey"};
  return names;
}

// primaryColor becomes a QVariant holding the unsigned 32-bit value, and a none field becomes an
// invalid QVariant, so a cleared colour differs from a fully transparent black.
QVariantMap SettingsState::toMap() const {
  return {
      {"themeMode", themeModeName(themeMode)},
      {"primaryColor", primaryColor ? QVariant::fromValue(primaryColor->argb) : QVariant()},
      {"locale", locale ? QVariant(i18n::languageTag(*locale)) : QVariant()},
      {"historyDepth", historyDepth},
      {"historyEncryption", historyEncryption},
      {"autostart", autostart},
      {"showNotifications", showNotifications},
      {"notificationSound", notificationSound},
      {"preserveFormatting", preserveFormatting},
      {"ignoreImages", ignoreImages},
      {"ignoreFiles", ignoreFiles},
      {"keepOnTop", keepOnTop},
      {"edgeTrigger", edgeTrigger},
      {"slideAnimation", slideAnimation},
      {"windowOnRight", windowOnRight},
      {"showHotkeyMain", showHotkeyMain},
      {"pastePreviousHotkey", pastePreviousHotkey},
      {"pasteSequentialHotkey", pasteSequentialHotkey},
  };
}

QString SettingsState::toString() const {
  const QStringList values = {
      "ThemeMode." + themeModeName(themeMode),
      primaryColor ? primaryColor->toString() : "null",
      locale ? i18n::toString(*locale) : "null",
      QString::number(historyDepth),
      boolText(historyEncryption),
      boolText(autostart),
      boolText(showNotifications),
      boolText(notificationSound),
      boolText(preserveFormatting),
      boolText(ignoreImages),
      boolText(ignoreFiles),
      boolText(keepOnTop),
      boolText(edgeTrigger),
      boolText(slideAnimation),
      boolText(windowOnRight),
      showHotkeyMain,
      pastePreviousHotkey,
      pasteSequentialHotkey,
  };
  QStringList fields;
  // Both lists have 18 entries, so at(i) stays in range; for the default state, entry 3 yields
  // "historyDepth: 200".
  for (qsizetype i = 0; i < values.size(); ++i) {
    fields.append(fieldNames().at(i) + ": " + values.at(i));
  }
  return "SettingsState(" + fields.join(", ") + ")";
}

SettingsState SettingsState::copyWith(const SettingsCopyWith& c) const {
  // Starts from a full copy, then reassigns every field; value_or keeps the old value when the
  // change is empty, so only given fields differ.
  SettingsState next = *this;
  next.themeMode = c.themeMode.value_or(themeMode);
  // Unlike the optional fields, these two go through applyTo, so an explicit clear yields none
  // instead of keeping the old value.
  next.primaryColor = c.primaryColor.applyTo(primaryColor);
  next.locale = c.locale.applyTo(locale);
  next.historyDepth = c.historyDepth.value_or(historyDepth);
  next.historyEncryption = c.historyEncryption.value_or(historyEncryption);
  next.autostart = c.autostart.value_or(autostart);
  next.showNotifications = c.showNotifications.value_or(showNotifications);
  next.notificationSound = c.notificationSound.value_or(notificationSound);
  next.preserveFormatting = c.preserveFormatting.value_or(preserveFormatting);
  next.ignoreImages = c.ignoreImages.value_or(ignoreImages);
  next.ignoreFiles = c.ignoreFiles.value_or(ignoreFiles);
  next.keepOnTop = c.keepOnTop.value_or(keepOnTop);
  next.edgeTrigger = c.edgeTrigger.value_or(edgeTrigger);
  next.slideAnimation = c.slideAnimation.value_or(slideAnimation);
  next.windowOnRight = c.windowOnRight.value_or(windowOnRight);
  next.showHotkeyMain = c.showHotkeyMain.value_or(showHotkeyMain);
  next.pastePreviousHotkey = c.pastePreviousHotkey.value_or(pastePreviousHotkey);
  next.pasteSequentialHotkey = c.pasteSequentialHotkey.value_or(pasteSequentialHotkey);
  return next;
}

size_t qHash(const SettingsState& s, size_t seed) {
  // Hashed in three qHashMulti passes chained through seed. Presence flags are mixed in with the
  // values, so no colour hashes as (false, 0) while a present zero colour hashes as (true, 0); a
  // missing locale contributes -1.
  seed = qHashMulti(seed, static_cast<int>(s.themeMode), s.primaryColor.has_value(),
                    s.primaryColor ? s.primaryColor->argb : 0u, s.locale.has_value(),
                    s.locale ? static_cast<int>(*s.locale) : -1, s.historyDepth);
  seed = qHashMulti(seed, s.historyEncryption, s.autostart, s.showNotifications,
                    s.notificationSound, s.preserveFormatting, s.ignoreImages, s.ignoreFiles,
                    s.keepOnTop, s.edgeTrigger, s.slideAnimation, s.windowOnRight);
  return qHashMulti(seed, s.showHotkeyMain, s.pastePreviousHotkey, s.pasteSequentialHotkey);
}

}  // namespace vellicor::settings
