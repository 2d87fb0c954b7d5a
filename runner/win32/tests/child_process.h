#pragma once
// Starting other executables from the tests and collecting what they print.

#include "handles.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace vellicor::win32::test_support {

// The folder of the running test executable (the build's bin folder).
std::wstring executableFolder();

struct ChildResult {
  DWORD exitCode = STILL_ACTIVE;
  std::string output;  // standard output
};

// Runs commandLine to its end (at most timeoutMs); none when it cannot be started or times out
// (it is then terminated).
std::optional<ChildResult> runChild(const std::wstring& commandLine, DWORD timeoutMs = 20000);

// A child that keeps running; terminated by the destructor when still running.
class RunningChild {
 public:
  explicit RunningChild(const std::wstring& commandLine);
  ~RunningChild();
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;

  bool started() const { return static_cast<bool>(process_); }
  DWORD processId() const { return processId_; }
  // The exit code once it ended within timeoutMs, else none.
  std::optional<DWORD> waitForExit(DWORD timeoutMs);

 private:
  KernelHandle process_;
  DWORD processId_ = 0;
};

// Pumps this thread's messages until done() or timeoutMs passed; returns done().
bool pumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs);

}  // namespace vellicor::win32::test_support
