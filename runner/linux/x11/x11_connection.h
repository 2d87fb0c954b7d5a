#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace vellicor::runner::x11 {

// Xlib's handle types without its header, whose macros (None, Bool, Status, ...) clash with
// the toolkit's headers: only .cpp files include Xlib.
using Display = ::_XDisplay;
using XWindow = unsigned long;
using XAtom = unsigned long;
// AnyPropertyType of Xlib.
inline constexpr XAtom kAnyPropertyType = 0;

// One Xlib connection of the runner's own, separate from the toolkit's. Opening installs a
// process-wide error handler that ignores protocol errors, so a window that vanishes between
// two requests answers "nothing" instead of ending the process. UI thread only.
class X11Connection {
 public:
  // The connection to $DISPLAY (or `name`); null when no display can be opened.
  static std::unique_ptr<X11Connection> open(const char* name = nullptr);

  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  Display* display() const { return display_; }
  XWindow root() const;
  // The atom of `name`, interned when it does not exist yet.
  XAtom atom(const char* name) const;

  // The values of a format-32 property of `type` (kAnyPropertyType accepted); none when the
  // window or the property is missing or has another format or type.
  std::optional<std::vector<unsigned long>> property32(XWindow window, XAtom property,
                                                       XAtom type) const;
  // The first value of property32, none when it is empty.
  std::optional<unsigned long> property32First(XWindow window, XAtom property, XAtom type) const;
  // A text property (format 8) as UTF-8, decoded by its type: UTF8_STRING as it is, STRING
  // (and any other type) as Latin-1. At most the first 4 KiB count. None when the window
  // or the property is missing or has another format.
  std::optional<std::string> textProperty(XWindow window, XAtom property) const;
  // WM_CLASS as (instance, class), decoded as textProperty does; none when the window has no
  // class hint.
  std::optional<std::pair<std::string, std::string>> windowClass(XWindow window) const;

  // Sends everything queued and waits until the server has handled it.
  void sync() const;
  void flush() const;

 private:
  explicit X11Connection(Display* display) : display_(display) {}
  Display* display_;
};

}  // namespace vellicor::runner::x11
