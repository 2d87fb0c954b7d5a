/*
 * Builds the runner's pop-up window and keeps its X11 state. The constructor sets an alpha-capable
 * format, frameless tool flags and the start geometry. It then creates the native window, gives it
 * the runner's WM_CLASS and sets _NET_WM_STATE, and showEvent sets that state again before each
 * map. Instance commands handed over by the filter become showRequested or destroyRequested
 * signals.
 */
#include "x11/popup_window.h"

#include "x11/single_instance.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace vellicor::runner::x11 {

PopupWindow::PopupWindow(const X11Connection& x11)
    : x11_(x11),
      border_(std::make_unique<WindowBorder>(contentItem())),
      resizeEdge_(std::make_unique<ResizeEdge>(contentItem())) {
  QSurfaceFormat format = requestedFormat();
  format.setAlphaBufferSize(8);  // chosen with the visual, so before create()
  setFormat(format);
  setTitle(QStringLiteral("Vellicor"));
  setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setGeometry(QRect(kOrigin, kSize));
  // create() makes the X11 window now, so nativeWindow() is valid for the WM_CLASS and state calls
  // that follow while the window is still hidden.
  create();
  setRunnerWindowClass(x11_, nativeWindow());
  applyWindowState();
}

PopupWindow::~PopupWindow() = default;

void PopupWindow::setBorderColor(const QColor& color) {
  border_->setColor(color);
}

QColor PopupWindow::borderColor() const {
  return border_->color();
}

void PopupWindow::handleInstanceCommand(long command) {
  if (command == kInstanceShow) {
    if (!isVisible()) {
      emit showRequested();
    }
  } else if (command == kInstanceDestroy) {
    emit destroyRequested();
  }
}

void PopupWindow::showEvent(QShowEvent* event) {
  // Sent before the toolkit maps the window, while the property may still be set directly.
  applyWindowState();
  QQuickWindow::showEvent(event);
}

void PopupWindow::applyWindowState() {
  const Atom netWmState = x11_.atom("_NET_WM_STATE");
  // The existing state list is kept, and a missing or unreadable one starts empty. Each of the two
  // states is added only when absent, so repeated calls never duplicate atoms.
  std::vector<unsigned long> states =
      x11_.property32(nativeWindow(), netWmState, XA_ATOM).value_or(std::vector<unsigned long>{});
  for (const char* name : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"}) {
    const unsigned long state = x11_.atom(name);
    if (std::find(states.begin(), states.end(), state) == states.end()) {
      states.push_back(state);
    }
  }
  XChangeProperty(x11_.display(), nativeWindow(), netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states.data()),
                  static_cast<int>(states.size()));
  x11_.sync();
}

}  // namespace vellicor::runner::x11
