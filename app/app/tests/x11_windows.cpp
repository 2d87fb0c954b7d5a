#include "x11_windows.h"

#include <X11/Xlib.h>

namespace vellicor::app {

WindowBox windowBox(runner::x11::X11Connection& x11, runner::x11::XWindow window) {
  WindowBox box;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x11.display(), window, &attributes) == 0) {
    return box;
  }
  Window child = 0;
  XTranslateCoordinates(x11.display(), window, x11.root(), 0, 0, &box.x, &box.y, &child);
  box.width = attributes.width;
  box.height = attributes.height;
  box.viewable = attributes.map_state == IsViewable;
  return box;
}

WindowBox popupBox(runner::x11::X11Connection& x11) {
  const auto window = runner::x11::findRunnerWindow(x11);
  return window ? windowBox(x11, *window) : WindowBox{};
}

QList<WindowBox> smallProgramWindows(runner::x11::X11Connection& x11, int limit) {
  QList<WindowBox> found;
  const QByteArray ids =
      toolOutput("xdotool", {"search", "--onlyvisible", "--classname", "vellicor"});
  for (const QByteArray& id : ids.split('\n')) {
    if (id.isEmpty()) {
      continue;
    }
    const WindowBox box = windowBox(x11, static_cast<runner::x11::XWindow>(id.toULong()));
    if (box.viewable && box.width <= limit && box.height <= limit) {
      found.append(box);
    }
  }
  return found;
}

}  // namespace vellicor::app
