/*
 * Decides from exact, case-sensitive whole-argument matches whether the pop-up shows at start.
 */
#include "core/startup/arguments.h"

namespace vellicor::startup {
bool showWindowOnStartForArguments(const QStringList& arguments) {
  return !(arguments.contains(QStringLiteral("/startup")) ||
           arguments.contains(QStringLiteral("-startup")));
}

}  // namespace vellicor::startup
