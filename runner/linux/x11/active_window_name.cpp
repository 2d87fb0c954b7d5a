#include "x11/active_window_name.h"

#include "xdg/desktop_entries.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace vellicor::runner::x11 {

namespace fs = std::filesystem;

namespace {

std::string processSearchPath() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "";
}

}  // namespace

ActiveWindowName::ActiveWindowName(const X11Connection& x11)
    : ActiveWindowName(x11, xdg::applicationDirectories(), processSearchPath()) {}

ActiveWindowName::ActiveWindowName(const X11Connection& x11, std::vector<fs::path> applicationDirs,
                                   std::string searchPath)
    : x11_(x11), applicationDirs_(std::move(applicationDirs)), searchPath_(std::move(searchPath)) {}

std::optional<fs::path> ActiveWindowName::processExecutable(unsigned long pid) {
  if (pid == 0) {
    return std::nullopt;
  }
  std::error_code error;
  std::string target = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
  if (error || target.empty()) {
    return std::nullopt;
  }
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.ends_with(kDeleted)) {
    target.resize(target.size() - kDeleted.size());
  }
  return fs::path(target);
}

std::string ActiveWindowName::programName(const fs::path& executable) const {
  if (auto name = xdg::desktopEntryNameFor(executable, applicationDirs_, searchPath_)) {
    return *name;
  }
  return executable.filename().string();
}

std::string ActiveWindowName::frontAppName() const {
  const auto active = x11_.property32First(x11_.root(), x11_.atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
  if (!active || *active == 0) {
    return {};
  }
  const Window window = *active;
  if (const auto pid = x11_.property32First(window, x11_.atom("_NET_WM_PID"), XA_CARDINAL)) {
    if (const auto executable = processExecutable(*pid)) {
      return programName(*executable);
    }
  }
  if (const auto cls = x11_.windowClass(window)) {
    return cls->second;
  }
  return {};
}

}  // namespace vellicor::runner::x11
