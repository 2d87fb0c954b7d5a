#pragma once

#include "app/runner_host.h"

#include <QStringList>

#include <memory>

namespace vellicor {

namespace app {
class AppContainer;
}

// The application's entry point, called by the runner on the UI thread once the Qt
// application object exists. `arguments` are the command-line arguments after the program
// name; `host` is the runner's window and channel (none in tests that start the application
// without a runner). Builds the composition root and starts it; the returned container must
// live until the event loop has ended. When start-up stops at a step that is not guarded, the
// WARNING "Start-up failed at <step>: <error>" is logged on Init and the event loop is ended
// with exit code 1.
std::unique_ptr<app::AppContainer> startApplication(const QStringList& arguments,
                                                    RunnerHost* host = nullptr);

}  // namespace vellicor
