#include "x11_windows.h"

#include <X11/Xlib.h>

namespace vellicor::app {

WindowBox windowBox(runner::x11::X11Connection& x11, runner::x11::XWindow window) {
  WindowBox box;
  XWindowAttributes attributes{};
  // Locates the program's X11 windows for desktop tests. windowBox reads a window's size, map
  // state and root-relative position. popupBox and smallProgramWindows feed it windows found by
  // the runner lookup or by xdotool's visible-window search. The two waits poll those lists until
  // the tray icon holds still or a menu larger than it appears.
  if (XGetWindowAttributes(x11.display(), window, &attributes) == 0) {
    return box;
  }
  Window child = 0;
  // Translating the origin (0,0) into root coordinates gives the window's absolute place.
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
  // xdotool prints one decimal id per line, and the trailing newline leaves an empty piece.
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

std::optional<WindowBox> waitForTrayIcon(runner::x11::X11Connection& x11) {
  std::optional<WindowBox> icon;
  waitUntil([&] {
    const QList<WindowBox> first = smallProgramWindows(x11, 40);
    spin(500);
    const QList<WindowBox> again = smallProgramWindows(x11, 40);
    // Two samples half a second apart must each hold exactly one small window at the same x, so an
    // icon the tray is still re-embedding is not taken.
    if (first.size() != 1 || again.size() != 1 || first[0].x != again[0].x) {
      return false;
    }
    icon = again[0];
    return true;
  });
  return icon;
}

std::optional<WindowBox> waitForTrayMenu(runner::x11::X11Connection& x11, const WindowBox& icon) {
  std::optional<WindowBox> menu;
  waitUntil([&] {
    for (const WindowBox& box : smallProgramWindows(x11, 300)) {
      // Strictly larger in both sizes, so the icon itself, also under 300 pixels, never counts as
      // the menu.
      if (box.width > icon.width && box.height > icon.height) {
        menu = box;
        return true;
      }
    }
    return false;
  });
  return menu;
}

}  // namespace vellicor::app
