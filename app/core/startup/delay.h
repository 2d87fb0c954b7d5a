#pragma once

#include <QFuture>

namespace vellicor::startup {

// A future that finishes on the current thread's event loop after ms milliseconds
// (at once, on the next loop pass, for ms <= 0). The calling thread needs an event loop.
QFuture<void> delayMilliseconds(int ms);

}  // namespace vellicor::startup
