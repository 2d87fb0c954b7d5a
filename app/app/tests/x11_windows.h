#pragma once

// Where the program's windows are, as the X server sees them: for the desktop tests.
#include "vellicor_program.h"
#include "x11/single_instance.h"
#include "x11/x11_connection.h"

#include <QList>

#include <optional>

namespace vellicor::app {

struct WindowBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;
};

// A window's place on the root window and whether it is viewable; a default box when the
// window is gone.
WindowBox windowBox(runner::x11::X11Connection& x11, runner::x11::XWindow window);

// The pop-up's box; a default (not viewable) one while there is no pop-up.
WindowBox popupBox(runner::x11::X11Connection& x11);

// The program's visible windows no larger than `limit` pixels (the tray icon, its menu).
QList<WindowBox> smallProgramWindows(runner::x11::X11Connection& x11, int limit);

// The program's tray icon once it stays put (the tray may embed it afresh while it settles);
// none within 15 s.
std::optional<WindowBox> waitForTrayIcon(runner::x11::X11Connection& x11);

// The tray icon's open menu: the program's small window larger than the icon; none within 15 s.
std::optional<WindowBox> waitForTrayMenu(runner::x11::X11Connection& x11, const WindowBox& icon);

}  // namespace vellicor::app
