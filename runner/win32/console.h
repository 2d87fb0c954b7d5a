#pragma once
// Standard streams of a GUI process: the parent's console when there is one, else a console of
// its own while a debugger is attached.

#include <functional>

namespace vellicor::win32 {

// AttachConsole(ATTACH_PARENT_PROCESS); when that fails and a debugger is present,
// openDebugConsole. resyncEngineStreams is called after the streams were reopened, so the
// engine library can resynchronise its own output streams.
void attachOutputConsole(const std::function<void()>& resyncEngineStreams);

// AllocConsole (nothing more when it fails); standard output and standard error reopened on
// "CONOUT$" (falling back to duplicating the standard-output descriptor onto 1 and 2); the
// C++ streams re-synchronised.
void openDebugConsole(const std::function<void()>& resyncEngineStreams);

}  // namespace vellicor::win32
