#pragma once

#include "x11/x11_connection.h"
#include "xdg/desktop_entry_index.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vellicor::runner::x11 {

// The readable program name of the active window, the X11 form of the foreground application's
// name. The chain, each step falling through to the next when it finds nothing:
// 1. _NET_ACTIVE_WINDOW of the root (set by a window manager); none or 0 gives the empty text;
// 2. _NET_WM_PID of that window -> /proc/PID/exe, only when the window's WM_CLIENT_MACHINE is
//    this host's name or absent (a pid of another host names no process here);
// 3. the Name of the installed desktop entry whose program is that executable;
// 4. the executable's file name;
// 5. without a usable PID or a readable executable: the class part of the window's WM_CLASS;
// 6. the empty text.
// The desktop entries are indexed once and read again only where their folders or files
// changed. `x11` must outlive this object. UI thread only.
class ActiveWindowName {
 public:
  // `applicationDirs` and `searchPath` as for xdg::DesktopEntryIndex::nameFor; by default the
  // XDG directories and $PATH of the process.
  explicit ActiveWindowName(const X11Connection& x11);
  ActiveWindowName(const X11Connection& x11, std::vector<std::filesystem::path> applicationDirs,
                   std::string searchPath);

  std::string frontAppName();

  // The executable of a process: the target of /proc/PID/exe without the " (deleted)" mark of
  // a replaced file; none when it cannot be read.
  static std::optional<std::filesystem::path> processExecutable(unsigned long pid);
  // This host's name, as X clients put it in WM_CLIENT_MACHINE.
  static std::string hostName();

 private:
  std::string programName(const std::filesystem::path& executable);
  bool isLocalWindow(XWindow window) const;

  const X11Connection& x11_;
  xdg::DesktopEntryIndex entries_;
  std::string searchPath_;
};

}  // namespace vellicor::runner::x11
