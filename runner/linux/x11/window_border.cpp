/*
 * Draws the border as four thin rectangles in the scene graph. The item covers its parent and
 * resizes with it. setColor stores the colour, shows the item only for a valid colour and
 * schedules a repaint. updatePaintNode builds the four child rectangle nodes once, then updates
 * their rectangles and colour.
 */
#include "x11/window_border.h"

#include <QQuickWindow>
#include <QSGSimpleRectNode>

#include <array>
#include <memory>

namespace vellicor::runner::x11 {

namespace {
constexpr double kOnTop = 1e6;
}  // namespace

WindowBorder::WindowBorder(QQuickItem* contentItem) : QQuickItem(contentItem) {
  setFlag(ItemHasContents);
  setZ(kOnTop);
  setVisible(false);
  connect(contentItem, &QQuickItem::widthChanged, this, &WindowBorder::fitContent);
  connect(contentItem, &QQuickItem::heightChanged, this, &WindowBorder::fitContent);
  fitContent();
}

void WindowBorder::setColor(const QColor& color) {
  color_ = color;
  setVisible(color.isValid());
  update();
}

void WindowBorder::fitContent() {
  setSize(parentItem()->size());
  update();
}

QSGNode* WindowBorder::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  std::unique_ptr<QSGNode> node(old);
  if (!node) {
    node = std::make_unique<QSGNode>();
    for (int i = 0; i < 4; ++i) {
      auto edge = std::make_unique<QSGSimpleRectNode>();
      // OwnedByParent lets the scene graph delete the rectangles together with their parent node.
      edge->setFlag(QSGNode::OwnedByParent);
      node->appendChildNode(edge.release());
    }
  }
  const double dpr = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
  // This is one device pixel in logical units: at ratio 2 the line is 0.5 logical pixels, so each
  // edge is still a single physical pixel.
  const double line = 1.0 / dpr;
  const double w = width();
  const double h = height();
  const std::array<QRectF, 4> edges = {QRectF(0, 0, w, line), QRectF(0, h - line, w, line),
                                       QRectF(0, 0, line, h), QRectF(w - line, 0, line, h)};
  QSGNode* child = node->firstChild();
  for (const QRectF& edge : edges) {
    auto* rect = static_cast<QSGSimpleRectNode*>(child);
    rect->setRect(edge);
    rect->setColor(color_);
    child = child->nextSibling();
  }
  return node.release();
}

}  // namespace vellicor::runner::x11
