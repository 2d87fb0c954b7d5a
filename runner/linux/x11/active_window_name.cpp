/*
 * Names the application that owns the active X window. frontAppName reads _NET_ACTIVE_WINDOW from
 * the root; for a window whose WM_CLIENT_MACHINE matches this host, or that has none, it follows
 * _NET_WM_PID to /proc/<pid>/exe and asks the desktop entries for a name, falling back to the
 * executable's file name. If the window is remote, has no pid or its executable cannot be read,
 * the second part of its window class is returned, and an empty string when that is missing too.
 */
#include "x11/active_window_name.h"

#include "xdg/desktop_entries.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace vellicor::runner::x11 {

namespace fs = std::filesystem;

namespace {

// An unset PATH becomes an empty search path.
std::string processSearchPath() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "";
}

}  // namespace

ActiveWindowName::ActiveWindowName(const X11Connection& x11)
    : ActiveWindowName(x11, xdg::applicationDirectories(), processSearchPath()) {}

// Takes the application directories and search path as arguments, so they can be supplied instead
// of read from the environment.
ActiveWindowName::ActiveWindowName(const X11Connection& x11, std::vector<fs::path> applicationDirs,
                                   std::string searchPath)
    : x11_(x11), entries_(std::move(applicationDirs)), searchPath_(std::move(searchPath)) {}

std::optional<fs::path> ActiveWindowName::processExecutable(unsigned long pid) {
  if (pid == 0) {
    return std::nullopt;
  }
  std::error_code error;
  std::string target = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
  // Fails for a process that has exited or whose exe link cannot be read.
  if (error || target.empty()) {
    return std::nullopt;
  }
  // The kernel appends " (deleted)" to the link target when the executable has been removed or
  // replaced; stripping it leaves a path the desktop entries can match.
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.ends_with(kDeleted)) {
    target.resize(target.size() - kDeleted.size());
  }
  return fs::path(target);
}

std::string ActiveWindowName::hostName() {
  // Xlib fills WM_CLIENT_MACHINE from the node name.
  struct utsname names {};
  return ::uname(&names) == 0 ? std::string(names.nodename) : std::string();
}

bool ActiveWindowName::isLocalWindow(Window window) const {
  const auto machine = x11_.textProperty(window, XA_WM_CLIENT_MACHINE);
  // A window without WM_CLIENT_MACHINE is treated as local.
  if (!machine) {
    return true;
  }
  // Host names ignore case.
  const std::string host = hostName();
  // The four-iterator std::equal requires equal lengths, so a name that only matches as a prefix
  // is not local.
  return std::equal(machine->begin(), machine->end(), host.begin(), host.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

std::string ActiveWindowName::programName(const fs::path& executable) {
  if (auto name = entries_.nameFor(executable, searchPath_)) {
    return *name;
  }
  return executable.filename().string();
}

std::string ActiveWindowName::frontAppName() {
  const auto active = x11_.property32First(x11_.root(), x11_.atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
  // A value of 0 means the window manager reports no active window.
  if (!active || *active == 0) {
    return {};
  }
  const Window window = *active;
  if (isLocalWindow(window)) {
    if (const auto pid = x11_.property32First(window, x11_.atom("_NET_WM_PID"), XA_CARDINAL)) {
      if (const auto executable = processExecutable(*pid)) {
        return programName(*executable);
      }
    }
  }
  // The fallback for remote windows, windows without a pid and executables that cannot be read.
  if (const auto cls = x11_.windowClass(window)) {
    return cls->second;
  }
  return {};
}

}  // namespace vellicor::runner::x11
