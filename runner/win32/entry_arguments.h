#pragma once
// The arguments handed to the application: the process command line after the program name.

#include <string>
#include <vector>

namespace vellicor::win32 {

// CommandLineToArgvW(commandLine) without its first element, each converted to UTF-8 (an
// argument that is no valid UTF-16 becomes ""); empty when the command line cannot be split.
std::vector<std::string> entryArguments(const wchar_t* commandLine);

}  // namespace vellicor::win32
