#pragma once

#include <QStringList>

namespace vellicor {

// The application's entry point, called by the runner on the UI thread once the Qt
// application object exists. `arguments` are the command-line arguments after the program
// name. Runs the start-up sequence; returns false when start-up stopped at a step that is
// not guarded (the runner then exits with code 1).
bool startApplication(const QStringList& arguments);

}  // namespace vellicor
