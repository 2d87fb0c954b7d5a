#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QRect>

namespace vellicor::runner::x11 {

// The pop-up's inner edge: the window edge further from the screen edge it is docked at.
// A window whose centre lies right of the screen's centre is docked at the right: its inner
// edge is the left one.
Qt::Edge innerEdge(const QRect& window, const QRect& screen);

// The width a drag of the inner edge by `dx` pixels (positive: to the right) gives a window
// of `width`, held to the window's size limits.
int draggedWidth(Qt::Edge edge, int width, int dx, int minimum, int maximum);

// A few pixels' band along the pop-up's inner edge, above every other item of its content:
// the pointer shows the horizontal resize cursor there and a press starts the window
// manager's resize of that edge (_NET_WM_MOVERESIZE), which keeps to the window's size
// limits. Without a window manager the band resizes the window itself while the button is
// held, the docked edge staying where it is. The band moves with the window. UI thread only.
class ResizeEdge : public QQuickItem {
  Q_OBJECT

 public:
  static constexpr double kBandWidth = 5;

  explicit ResizeEdge(QQuickItem* contentItem);

  Qt::Edge edge() const { return edge_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;

 private:
  void place();

  Qt::Edge edge_ = Qt::LeftEdge;
  bool dragging_ = false;  // resizing without a window manager
  double pressX_ = 0;
  QRect pressGeometry_;
};

}  // namespace vellicor::runner::x11
