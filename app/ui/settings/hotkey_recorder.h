#pragma once

#include "core/settings/settings_notifier.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace vellicor::ui {

// The three hotkey rows and their recorder dialog. Rows are named "showMain", "pastePrevious"
// and "pasteSequential"; a hotkey reaches QML as {"usageCode", "modifiers" (names), "caps",
// "text"}. While the dialog is open the global hotkeys are held back, so that it records the
// keys the user pressed rather than what a hotkey does with them. UI thread only; the
// notifier must outlive this object.
class HotkeyRecorder : public QObject {
  Q_OBJECT
  // Changes whenever the names of keys (Qt's own texts) may have changed: a binding that reads
  // key caps reads this too, so that the caps follow a language switch once it has landed.
  Q_PROPERTY(int keyNamesRevision READ keyNamesRevision NOTIFY keyNamesChanged)

 public:
  // Holds back the global hotkeys (true) while the recorder is open, and lets them go again
  // (false). Empty: there are none.
  using SuspendHotkeys = std::function<void(bool suspended)>;

  HotkeyRecorder(settings::SettingsNotifier& settings, SuspendHotkeys suspendHotkeys,
                 QObject* parent = nullptr);

  int keyNamesRevision() const { return keyNamesRevision_; }
  // Qt's catalogues were swapped (the language switch has landed): key names are read again.
  void refreshKeyNames();

  // The row's stored hotkey, its default when the stored text is unreadable.
  Q_INVOKABLE QStringList hotkeyCaps(const QString& row) const;
  Q_INVOKABLE QVariantMap storedHotkey(const QString& row) const;
  // One key press of the recorder, with "outcome": "recorded" | "pending" | "refused" |
  // "cancelled". A paste row refuses the keystrokes that paste by themselves: outcome
  // "refused" with the text to show as "reason".
  Q_INVOKABLE QVariantMap recordKey(int nativeScanCode, int key, int modifiers,
                                    const QString& row = {}) const;
  // Each suspend is followed by one resume.
  Q_INVOKABLE void suspendHotkeys();
  Q_INVOKABLE void resumeHotkeys();
  // Stores a recorded hotkey for the row; one naming no known key changes nothing.
  Q_INVOKABLE void setHotkey(const QString& row, const QVariantMap& hotkey);

 signals:
  void keyNamesChanged();

 private:
  settings::SettingsNotifier& settings_;
  SuspendHotkeys suspendHotkeys_;
  int keyNamesRevision_ = 0;
};

}  // namespace vellicor::ui
