#pragma once

#include "core/settings/settings_notifier.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vellicor::ui {

// The history-limit row: the dialog's hint and its answer. The text is a decimal integer
// (64-bit), taken into the history's range and stored; anything else changes nothing. UI
// thread only; the notifier must outlive this object.
class HistoryLimitRow : public QObject {
  Q_OBJECT
  // The dialog's hint, the same in every language ("10-10000").
  Q_PROPERTY(QString historyLimitHint READ historyLimitHint CONSTANT)

 public:
  explicit HistoryLimitRow(settings::SettingsNotifier& settings, QObject* parent = nullptr);

  static QString historyLimitHint();
  // The depth a text stands for, already in range; none for a text that is not a number.
  static std::optional<qint64> parseHistoryLimit(const QString& text);

  // True when something was stored.
  Q_INVOKABLE bool applyHistoryLimit(const QString& text);

 private:
  settings::SettingsNotifier& settings_;
};

}  // namespace vellicor::ui
