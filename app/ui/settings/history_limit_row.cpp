/*
 * Turns the history-limit dialog's text into a stored history depth, brought into the settings
 * range, and builds the dialog's range hint from the same bounds.
 */
#include "ui/settings/history_limit_row.h"

#include "core/settings/history_depth.h"
#include "ui/settings/settings_log.h"

namespace vellicor::ui {

HistoryLimitRow::HistoryLimitRow(settings::SettingsNotifier& settings, QObject* parent)
    : QObject(parent), settings_(settings) {}

QString HistoryLimitRow::historyLimitHint() {
  return QStringLiteral("%1-%2").arg(settings::kMinHistoryDepth).arg(settings::kMaxHistoryDepth);
}

std::optional<qint64> HistoryLimitRow::parseHistoryLimit(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    return std::nullopt;
  }
  bool ok = false;
  // Spaces around the text are dropped first, so " 42 " parses as 42. Text such as "1e3", or a
  // number beyond 64 bits, gives none.
  const qint64 value = trimmed.toLongLong(&ok, 10);
  if (!ok) {
    return std::nullopt;
  }
  return settings::clampHistoryDepth(value);
}

bool HistoryLimitRow::applyHistoryLimit(const QString& text) {
  const auto depth = parseHistoryLimit(text);
  if (!depth) {
    return false;
  }
  // True means a store was started, not that it succeeded: the write runs asynchronously and a
  // failure is only logged.
  logSettingsFailure(settings_.setHistoryDepth(*depth), this,
                     QStringLiteral("change the history depth"));
  return true;
}

}  // namespace vellicor::ui
