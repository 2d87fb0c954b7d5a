#pragma once

#include "core/logging/logger.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <exception>

namespace vellicor::ui {

// The settings screen's logger, "Settings".
inline logging::Logger& settingsLog() {
  return logging::Logger::named(QStringLiteral("Settings"));
}

// Logs a failed change nobody is told about: "Failed to <what>: <error>" (a WARNING).
inline void logSettingsFailure(QFuture<void> change, QObject* context, const QString& what) {
  change.onFailed(context, [what](const std::exception& e) {
    settingsLog().warning(
        QStringLiteral("Failed to %1: %2").arg(what, QString::fromUtf8(e.what())));
  });
}

}  // namespace vellicor::ui
