#pragma once

#include <QStringList>

namespace vellicor::startup {

// False when the arguments hold "/startup" or "-startup" (whole arguments only): the
// program was started at login and the pop-up stays hidden.
bool showWindowOnStartForArguments(const QStringList& arguments);

// Process-wide flag, set once by start-up and read after the first frame.
bool showWindowOnStart();
void setShowWindowOnStart(bool show);

}  // namespace vellicor::startup
