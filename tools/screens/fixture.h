#pragma once

#include "scene.h"

#include <QString>

namespace vellicor::screens {

// Writes `fixture` into the application-support folder under $XDG_DATA_HOME (the plain box:
// the harness runs without a keyring) and the files a file-list entry names under
// `filesDir`. Runs the event loop until the history is on disk; throws on failure.
void writeFixture(Fixture fixture, const QString& filesDir);

}  // namespace vellicor::screens
