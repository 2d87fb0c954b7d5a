/*
 * Tells the engine's main thread apart from other threads by thread id and by the system's thread
 * description, and logs a warning when an unrecognized thread uses the engine. recordMainThread
 * stores the first caller's id and description. currentName and check then compare later callers
 * against them. Until recordMainThread has run, every caller counts as main.
 */
#include "store/thread_guard.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

#include "store/engine_log.h"

namespace quillet {

std::string threadDescription() {
#ifdef _WIN32
  // GetThreadDescription is resolved at run time: older systems lack it.
  using Fn = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  if (!fn)
    return "";
  PWSTR wide = nullptr;
  if (FAILED(fn(GetCurrentThread(), &wide)) || !wide)
    return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // n counts the terminating null, so the text is sized one shorter. An n of 1 means an empty
  // description, and the second conversion is skipped.
  std::string out(n > 0 ? static_cast<size_t>(n - 1) : 0, '\0');
  if (n > 1)
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  LocalFree(wide);
  return out;
#else
  char name[64] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
    return "";
  return name;
#endif
}

void ThreadGuard::recordMainThread() {
  // Only the first call counts; later callers never replace the recorded thread.
  if (main_)
    return;
  main_ = std::this_thread::get_id();
  mainName_ = threadDescription();
}

std::string ThreadGuard::currentName() const {
  // Without a recorded main thread there is nothing to compare against, so every thread is
  // reported as main.
  if (!main_ || *main_ == std::this_thread::get_id())
    return "main";
  std::string name = threadDescription();
  // A thread that was never named inherits the process's name on Linux.
  if (name == mainName_)
    name.clear();
  return name;
}

void ThreadGuard::check() const {
  const std::string name = currentName();
  // A thread passes silently when it is named main or the isolate name, or when its name starts
  // with test_suite; rfind from position 0 is a prefix test.
  if (name == "main" || name == "_quillet_isolate" || name.rfind("test_suite", 0) == 0)
    return;
  engineLog(
      "\xE2\x9A\xA0\xEF\xB8\x8F WARNING: QUILLET MULTI-ISOLATE RISK DETECTED "
      "\xE2\x9A\xA0\xEF\xB8\x8F\n"
      "\n"
      "Accessing Quillet from an unsafe isolate (current isolate: \"" +
      name +
      "\")\n"
      "This can lead to DATA CORRUPTION as Quillet boxes are not designed for concurrent\n"
      "access across isolates. Each isolate would maintain its own box cache,\n"
      "potentially causing data inconsistency and corruption.\n"
      "\n"
      "RECOMMENDED ACTIONS:\n"
      "- Use IsolatedQuillet instead\n");
}

}  // namespace quillet
