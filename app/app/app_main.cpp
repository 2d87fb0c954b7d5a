/*
 * Builds the composition root and starts it, attaching a failure handler that logs the step
 * start-up stopped at and then ends the event loop with code 1.
 */
#include "app/app_main.h"

#include "app/app_container.h"
#include "core/logging/logger.h"

#include <QCoreApplication>

namespace vellicor {

std::unique_ptr<app::AppContainer> startApplication(const QStringList& arguments,
                                                    RunnerHost* host) {
  auto container = std::make_unique<app::AppContainer>(arguments, host);
  // The handler has the container as its context, so Qt drops it if the container is destroyed
  // before start() fails. Only a StartupError names its step; any other exception is reported as
  // "start-up".
  container->start().onFailed(container.get(), [](const std::exception& error) {
    QString step = QStringLiteral("start-up");
    if (const auto* stopped = dynamic_cast<const app::StartupError*>(&error)) {
      step = stopped->step();
    }
    logging::Logger::named(QStringLiteral("Init"))
        .warning(
            QStringLiteral("Start-up failed at %1: %2").arg(step, QString::fromUtf8(error.what())));
    // Queued: a step can fail before the event loop runs, and exit() does nothing then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
  });
  // Ownership passes to the caller, which keeps the context of the failure handler alive.
  return container;
}

}  // namespace vellicor
