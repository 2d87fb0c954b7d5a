#pragma once
// The runner's start-up and message loop, the body of wWinMain.

#include "engine/engine.h"

namespace vellicor::win32 {

// The data folder "data" beside the running executable.
std::filesystem::path dataFolderBesideExecutable();

// Console, single-instance check, COM, engine project, the hidden window "Vellicor" at (10, 10)
// sized 500 x 600 logical pixels, then the message loop until the window is destroyed. Returns
// the process exit code: 0 after the loop or when another instance was told to show itself,
// 1 when the window, the engine or its view cannot be created.
int runRunner(EngineLibrary& library, const wchar_t* commandLine);

}  // namespace vellicor::win32
