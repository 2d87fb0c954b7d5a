#pragma once

#include "x11/resize_edge.h"
#include "x11/window_border.h"
#include "x11/x11_connection.h"

#include <QQuickWindow>

#include <memory>

namespace vellicor::runner::x11 {

// The runner's one top-level window, the pop-up that hosts the application's views: frameless,
// always on top, a utility window kept out of the taskbar (_NET_WM_WINDOW_TYPE_UTILITY,
// _NET_WM_STATE_ABOVE and _NET_WM_STATE_SKIP_TASKBAR), WM_CLASS of single_instance.h. It is
// created hidden at (10, 10) with 500 x 600 logical pixels; the toolkit scales logical pixels
// by the screen's DPI (Xft.dpi / 96), so at 144 DPI the native window is (15, 15) 750 x 900.
// The inner edge (the one away from the screen edge) carries a resize band (resize_edge.h).
// The window has an alpha channel (a 32-bit visual where the server has one), so that a
// compositing manager can show a translucent background. Nothing here shows it. `x11` must outlive
// the window. UI thread only.
class PopupWindow : public QQuickWindow {
  Q_OBJECT

 public:
  static constexpr QPoint kOrigin{10, 10};
  static constexpr QSize kSize{500, 600};

  explicit PopupWindow(const X11Connection& x11);
  ~PopupWindow() override;
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;

  // The X11 window id (exists from construction on).
  XWindow nativeWindow() const { return static_cast<XWindow>(winId()); }

  // The frame colour (DWM's border colour on Windows), drawn one device pixel wide.
  void setBorderColor(const QColor& color);
  QColor borderColor() const;

  // Acts on an instance message: kInstanceShow reports showRequested when the window is
  // hidden (a visible window ignores it); kInstanceDestroy reports destroyRequested; other
  // commands do nothing.
  void handleInstanceCommand(long command);

 signals:
  // A second start asked the hidden window to show itself; the application decides how.
  void showRequested();
  // The instance message asked the runner to end.
  void destroyRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // A window manager drops _NET_WM_STATE when a window is withdrawn: set it again before
  // every map.
  void applyWindowState();

  const X11Connection& x11_;
  std::unique_ptr<WindowBorder> border_;    // a child item of the content item
  std::unique_ptr<ResizeEdge> resizeEdge_;  // the inner edge's resize band, likewise
};

}  // namespace vellicor::runner::x11
