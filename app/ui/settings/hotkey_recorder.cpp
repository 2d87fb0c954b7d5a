/*
 * Backs the hotkey rows with QVariantMap conversions: toMap turns a chord into the map QML reads,
 * and fromMap turns such a map back, naming modifiers through settings::hotkeyModifierName. Stored
 * texts are read from the current settings state, with each row's default as the fallback. Key
 * presses go through recordKeyPress and then the paste-row check. setHotkey writes the chosen map
 * back through the notifier's asynchronous setters and logs any failure.
 */
#include "ui/settings/hotkey_recorder.h"

#include "core/hotkeys/physical_keys.h"
#include "ui/settings/hotkey_keys.h"
#include "ui/settings/settings_log.h"

namespace vellicor::ui {

namespace {

using settings::HotkeyModifier;
using settings::RecordedHotkey;

bool isPasteRow(const QString& row) {
  return row == QLatin1String("pastePrevious") || row == QLatin1String("pasteSequential");
}

// Any row name other than the two paste rows, "showMain" or not, gets the show-main default.
// storedHotkey and setHotkey make the same choice.
RecordedHotkey defaultFor(const QString& row) {
  if (row == QLatin1String("pastePrevious")) {
    return settings::defaultPastePreviousHotkey();
  }
  if (row == QLatin1String("pasteSequential")) {
    return settings::defaultPasteSequentialHotkey();
  }
  return settings::defaultShowHotkeyMain();
}

// Inverse of hotkeyModifierName over the six modifiers. An unknown name gives none, and fromMap
// then drops it.
std::optional<HotkeyModifier> modifierFromName(const QString& name) {
  for (const HotkeyModifier m :
       {HotkeyModifier::alt, HotkeyModifier::capsLock, HotkeyModifier::control, HotkeyModifier::fn,
        HotkeyModifier::meta, HotkeyModifier::shift}) {
    if (settings::hotkeyModifierName(m) == name) {
      return m;
    }
  }
  return std::nullopt;
}

QVariantMap toMap(const RecordedHotkey& hotkey) {
  QStringList names;
  for (const HotkeyModifier m : hotkey.modifiers) {
    names.append(settings::hotkeyModifierName(m));
  }
  // usageCode goes out as qint64, so any 32-bit unsigned code keeps its value in the QVariant
  // instead of wrapping negative as an int.
  return {{QStringLiteral("usageCode"), static_cast<qint64>(hotkey.usageCode)},
          {QStringLiteral("modifiers"), names},
          {QStringLiteral("caps"), hotkeyCaps(hotkey)},
          {QStringLiteral("text"), hotkeyText(hotkey)}};
}

RecordedHotkey fromMap(const QVariantMap& map) {
  RecordedHotkey hotkey;
  // A missing or non-numeric usageCode reads as 0. setHotkey stores the chord only if
  // findPhysicalKey knows the code.
  hotkey.usageCode =
      static_cast<std::uint32_t>(map.value(QStringLiteral("usageCode")).toLongLong());
  for (const QString& name : map.value(QStringLiteral("modifiers")).toStringList()) {
    if (const auto m = modifierFromName(name)) {
      hotkey.modifiers.append(*m);
    }
  }
  return hotkey;
}

}  // namespace

HotkeyRecorder::HotkeyRecorder(settings::SettingsNotifier& settings, SuspendHotkeys suspendHotkeys,
                               QObject* parent)
    : QObject(parent), settings_(settings), suspendHotkeys_(std::move(suspendHotkeys)) {}

void HotkeyRecorder::refreshKeyNames() {
  // Bumping the revision makes every binding that reads keyNamesRevision re-evaluate, and the caps
  // it shows with it.
  ++keyNamesRevision_;
  emit keyNamesChanged();
}

QStringList HotkeyRecorder::hotkeyCaps(const QString& row) const {
  return storedHotkey(row).value(QStringLiteral("caps")).toStringList();
}

QVariantMap HotkeyRecorder::storedHotkey(const QString& row) const {
  const settings::SettingsState& state = settings_.value();
  // Reads the settings as they are now. An unknown row reads the show-main text.
  const QString json = row == QLatin1String("pastePrevious")     ? state.pastePreviousHotkey
                       : row == QLatin1String("pasteSequential") ? state.pasteSequentialHotkey
                                                                 : state.showHotkeyMain;
  return toMap(ui::storedHotkey(json, defaultFor(row)));
}

QVariantMap HotkeyRecorder::recordKey(int nativeScanCode, int key, int modifiers,
                                      const QString& row) const {
  const KeyRecording recording = recordKeyPress(static_cast<std::uint32_t>(nativeScanCode), key,
                                                Qt::KeyboardModifiers::fromInt(modifiers));
  QVariantMap result;
  switch (recording.outcome) {
    case KeyRecording::Outcome::recorded:
      // Only paste rows reject paste keystrokes, so the show-main row can record Ctrl+V.
      if (isPasteRow(row) && isPasteKeystroke(recording.hotkey)) {
        result.insert(QStringLiteral("outcome"), QStringLiteral("refused"));
        // The tables have no key for this message: the text stays English.
        result.insert(QStringLiteral("reason"),
                      QStringLiteral("%1 is the keystroke the paste sends: choose another.")
                          .arg(hotkeyText(recording.hotkey)));
        break;
      }
      // toMap replaces the whole map, so the outcome key has to be inserted after it.
      result = toMap(recording.hotkey);
      result.insert(QStringLiteral("outcome"), QStringLiteral("recorded"));
      break;
    case KeyRecording::Outcome::pending:
      result.insert(QStringLiteral("outcome"), QStringLiteral("pending"));
      break;
    case KeyRecording::Outcome::refused:
      result.insert(QStringLiteral("outcome"), QStringLiteral("refused"));
      break;
    case KeyRecording::Outcome::cancelled:
      result.insert(QStringLiteral("outcome"), QStringLiteral("cancelled"));
      break;
  }
  return result;
}

void HotkeyRecorder::suspendHotkeys() {
  // With no callback, suspend and resume both do nothing.
  if (suspendHotkeys_) {
    suspendHotkeys_(true);
  }
}

void HotkeyRecorder::resumeHotkeys() {
  if (suspendHotkeys_) {
    suspendHotkeys_(false);
  }
}

void HotkeyRecorder::setHotkey(const QString& row, const QVariantMap& hotkey) {
  const RecordedHotkey recorded = fromMap(hotkey);
  // Nothing is stored for a usage code that names no physical key; this check happens before any
  // setter is picked.
  if (!hotkeys::findPhysicalKey(recorded.usageCode)) {
    return;
  }
  QFuture<void> change =
      row == QLatin1String("pastePrevious")     ? settings_.setPastePreviousHotkey(recorded)
      : row == QLatin1String("pasteSequential") ? settings_.setPasteSequentialHotkey(recorded)
                                                : settings_.setShowHotkeyMain(recorded);
  // A failed store is only logged; no error signal is raised.
  logSettingsFailure(change, this, QStringLiteral("change a hotkey"));
}

}  // namespace vellicor::ui
