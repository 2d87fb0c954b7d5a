#pragma once

#include "x11/x11_connection.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vellicor::runner::x11 {

// The readable program name of the active window, the X11 form of the foreground application's
// name. The chain, each step falling through to the next when it finds nothing:
// 1. _NET_ACTIVE_WINDOW of the root (set by a window manager); none or 0 gives the empty text;
// 2. _NET_WM_PID of that window -> /proc/PID/exe;
// 3. the Name of the installed desktop entry whose program is that executable;
// 4. the executable's file name;
// 5. without a PID or a readable executable: the class part of the window's WM_CLASS;
// 6. the empty text.
// Nothing is cached: desktop entries are read on every call. `x11` must outlive this object.
class ActiveWindowName {
 public:
  // `applicationDirs` and `searchPath` as for xdg::desktopEntryNameFor; by default the XDG
  // directories and $PATH of the process.
  explicit ActiveWindowName(const X11Connection& x11);
  ActiveWindowName(const X11Connection& x11, std::vector<std::filesystem::path> applicationDirs,
                   std::string searchPath);

  std::string frontAppName() const;

  // The executable of a process: the target of /proc/PID/exe without the " (deleted)" mark of
  // a replaced file; none when it cannot be read.
  static std::optional<std::filesystem::path> processExecutable(unsigned long pid);

 private:
  std::string programName(const std::filesystem::path& executable) const;

  const X11Connection& x11_;
  std::vector<std::filesystem::path> applicationDirs_;
  std::string searchPath_;
};

}  // namespace vellicor::runner::x11
