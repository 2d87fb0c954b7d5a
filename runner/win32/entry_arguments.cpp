/*
 * Splits a command line with the shell's rules and converts every argument except the program name
 * to UTF-8.
 */
#include "entry_arguments.h"

#include "runner/common/text_conversion.h"
#include "wide_text.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

namespace vellicor::win32 {

namespace {

struct LocalFreeDeleter {
  void operator()(LPWSTR* block) const { LocalFree(block); }
};

}  // namespace

std::vector<std::string> entryArguments(const wchar_t* commandLine) {
  int count = 0;
  // The whole array comes back in one block, which the deleter frees with LocalFree on every
  // return.
  std::unique_ptr<LPWSTR, LocalFreeDeleter> argv(CommandLineToArgvW(commandLine, &count));
  std::vector<std::string> arguments;
  if (!argv) {
    return arguments;
  }
  // Starting at 1 drops the program name; for example, "prog a b" gives a count of 3 and two
  // arguments.
  for (int i = 1; i < count; ++i) {
    arguments.push_back(runner::toUtf8(toU16(argv.get()[i])));
  }
  return arguments;
}

}  // namespace vellicor::win32
