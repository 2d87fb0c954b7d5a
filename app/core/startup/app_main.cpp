/*
 * Runs the start-up steps in order. It sets the log level from the arguments, logs the version,
 * decides from the arguments whether the pop-up shows at start, and logs the arguments and the
 * outcome.
 */
#include "core/startup/app_main.h"

#include "core/logging/logger.h"
#include "core/startup/arguments.h"

#include <QCoreApplication>

namespace vellicor {

bool startApplication(const QStringList& arguments, RunnerHost* host) {
  Q_UNUSED(host);  // the views take the window once they exist
  using logging::Logger;
  logging::setRootLevel(logging::rootLevelForArguments(arguments));
  Logger& log = Logger::named(QStringLiteral("Init"));
  log.info(QStringLiteral("Starting Vellicor %1").arg(QCoreApplication::applicationVersion()));
  // This is set before the last message, which reads it back.
  startup::setShowWindowOnStart(startup::showWindowOnStartForArguments(arguments));
  log.log(logging::Level::all, QStringLiteral("Arguments: [%1]").arg(arguments.join(", ")));
  log.info(startup::showWindowOnStart() ? QStringLiteral("Start-up complete")
                                        : QStringLiteral("Start-up complete (started at login)"));
  return true;
}

}  // namespace vellicor
