#pragma once

#include <QColor>
#include <QQuickItem>

namespace vellicor::runner::x11 {

// A one-device-pixel frame around the whole window, drawn above every other item of its
// content: the stand-in for the window border colour that DWM draws on Windows. Follows the
// content item's size. Hidden until it has a colour.
class WindowBorder : public QQuickItem {
  Q_OBJECT

 public:
  explicit WindowBorder(QQuickItem* contentItem);

  void setColor(const QColor& color);
  QColor color() const { return color_; }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  void fitContent();

  QColor color_;
};

}  // namespace vellicor::runner::x11
