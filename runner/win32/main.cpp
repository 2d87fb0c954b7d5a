// vellicor.exe: the Windows runner. No toolkit engine exists for this build, so the runner
// hosts the stand-in engine.
#include "engine/stand_in_engine.h"
#include "runner_main.h"

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vellicor::win32::StandInEngineLibrary library;
  return vellicor::win32::runRunner(library, GetCommandLineW());
}
