#include "runner_main.h"

#include "console.h"
#include "engine_window.h"
#include "entry_arguments.h"
#include "runner_messages.h"
#include "single_instance.h"

#include <objbase.h>

#include <memory>

namespace vellicor::win32 {

std::filesystem::path dataFolderBesideExecutable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return L"data";
    }
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) {
      return L"data";
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path() / L"data";
}

int runRunner(EngineLibrary& library, const wchar_t* commandLine) {
  attachOutputConsole([&library] { library.resyncOutputStreams(); });
  if (signalRunningInstance()) {
    return 0;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  EngineProject project{dataFolderBesideExecutable(), entryArguments(commandLine)};
  auto window = std::make_unique<EngineWindow>(library, std::move(project));
  if (!window->createPopupWindow(kWindowTitle, POINT{10, 10}, SIZE{500, 600})) {
    window.reset();
    return 1;
  }
  window->setQuitWhenClosed(true);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CoUninitialize();
  window.reset();
  return 0;
}

}  // namespace vellicor::win32
