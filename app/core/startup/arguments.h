#pragma once

#include <QStringList>

namespace vellicor::startup {

// False when the arguments hold "/startup" or "-startup" (whole arguments only): the
// program was started at login and the pop-up stays hidden.
bool showWindowOnStartForArguments(const QStringList& arguments);

}  // namespace vellicor::startup
