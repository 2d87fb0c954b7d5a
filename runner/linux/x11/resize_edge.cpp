/*
 * Places a thin resize band on the pop-up's inner edge and drives the resize from it. place works
 * out the inner edge from the window and screen centres and moves the band there whenever the
 * content size, the window's x or its screen changes. A press first asks the window manager for a
 * system resize. If that is refused, press, move and release resize the window directly from the
 * geometry saved at the press.
 */
#include "x11/resize_edge.h"

#include <QCursor>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vellicor::runner::x11 {

namespace {
// Below the window border (window_border.cpp), above the views.
constexpr double kAboveContent = 1e6 - 1;
}  // namespace

Qt::Edge innerEdge(const QRect& window, const QRect& screen) {
  // Example: on a 1920-wide screen at x 0 the centre is 959. A window centred at 1600 gives
  // LeftEdge, and one centred at or left of 959 gives RightEdge.
  return window.center().x() > screen.center().x() ? Qt::LeftEdge : Qt::RightEdge;
}

int draggedWidth(Qt::Edge edge, int width, int dx, int minimum, int maximum) {
  const int wanted = edge == Qt::LeftEdge ? width - dx : width + dx;
  // The upper bound never falls below the lower, so a maximum under the minimum yields the
  // minimum. Example: right edge, width 500, dx 40 gives 540 before clamping.
  return std::clamp(wanted, minimum, std::max(minimum, maximum));
}

ResizeEdge::ResizeEdge(QQuickItem* contentItem) : QQuickItem(contentItem) {
  setZ(kAboveContent);
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
  setCursor(QCursor(Qt::SizeHorCursor));
  connect(contentItem, &QQuickItem::widthChanged, this, &ResizeEdge::place);
  connect(contentItem, &QQuickItem::heightChanged, this, &ResizeEdge::place);
  if (QQuickWindow* w = contentItem->window()) {
    connect(w, &QWindow::xChanged, this, &ResizeEdge::place);
    connect(w, &QWindow::screenChanged, this, &ResizeEdge::place);
  }
  place();
}

void ResizeEdge::place() {
  const QQuickWindow* w = window();
  // The edge is not chosen again during a direct drag, since the window's own moving centre could
  // otherwise swap it halfway through.
  if (w != nullptr && w->screen() != nullptr && !dragging_) {
    edge_ = innerEdge(w->geometry(), w->screen()->geometry());
  }
  const double width = parentItem()->width();
  setSize({kBandWidth, parentItem()->height()});
  setX(edge_ == Qt::LeftEdge ? 0 : width - kBandWidth);
}

void ResizeEdge::mousePressEvent(QMouseEvent* event) {
  QQuickWindow* w = window();
  if (w == nullptr || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  place();
  event->accept();
  // The window manager's grab takes the focus for the drag: no reason to hide the pop-up
  // (the application's window watcher reads this until the window is active again).
  w->setProperty("vellicorSystemResize", true);
  if (w->startSystemResize(edge_)) {
    return;  // the window manager has the pointer now
  }
  w->setProperty("vellicorSystemResize", false);
  dragging_ = true;
  pressX_ = event->globalPosition().x();
  pressGeometry_ = w->geometry();
}

void ResizeEdge::mouseMoveEvent(QMouseEvent* event) {
  QQuickWindow* w = window();
  if (!dragging_ || w == nullptr) {
    event->ignore();
    return;
  }
  const int dx = static_cast<int>(std::lround(event->globalPosition().x() - pressX_));
  const int width =
      draggedWidth(edge_, pressGeometry_.width(), dx, w->minimumWidth(), w->maximumWidth());
  QRect g = pressGeometry_;
  if (edge_ == Qt::LeftEdge) {
    g.setLeft(pressGeometry_.right() + 1 - width);
  } else {
    g.setWidth(width);
  }
  w->setGeometry(g);
  event->accept();
}

void ResizeEdge::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  event->accept();
  place();
}

void ResizeEdge::mouseUngrabEvent() {
  dragging_ = false;
}

}  // namespace vellicor::runner::x11
