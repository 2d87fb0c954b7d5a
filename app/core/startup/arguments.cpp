#include "core/startup/arguments.h"

namespace vellicor::startup {
namespace {
bool gShowWindowOnStart = true;
}

bool showWindowOnStartForArguments(const QStringList& arguments) {
  return !(arguments.contains(QStringLiteral("/startup")) ||
           arguments.contains(QStringLiteral("-startup")));
}

bool showWindowOnStart() {
  return gShowWindowOnStart;
}

void setShowWindowOnStart(bool show) {
  gShowWindowOnStart = show;
}

}  // namespace vellicor::startup
