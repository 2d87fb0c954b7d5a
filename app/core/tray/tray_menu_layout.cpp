/*
 * Computes the tray menu's geometry and places menus and tooltips on screen. The constructor fixes
 * the menu's size once from the label widths and the metrics. itemRect, labelRect and itemAt all
 * derive item boxes from that stored size, so drawing and hit-testing use the same rectangles.
 * placeMenu puts a window of a given size beside the pointer, and placeToolTip puts one below or
 * above an anchor. Both end with keepInside, which pulls the result back into the available area.
 */
#include "core/tray/tray_menu_layout.h"

#include <algorithm>

namespace vellicor::tray {

namespace {

// Moves [start, start + length) inside [low, high) as far as it fits; a span longer than the
// room starts at `low`.
int keepInside(int start, int length, int low, int high) {
  // Example: low 0, high 100 and length 30 turn a start of 85 into min(85, 70) = 70. With length
  // 120 the upper limit is -20, so max raises it to 0 and the overflow lies past high.
  return std::max(low, std::min(start, high - length));
}

}  // namespace

TrayMenuLayout::TrayMenuLayout(const TrayMenuMetrics& metrics, const QList<int>& labelWidths)
    : metrics_(metrics), count_(static_cast<int>(labelWidths.size())) {
  const int widest =
      labelWidths.isEmpty() ? 0 : *std::max_element(labelWidths.begin(), labelWidths.end());
  // Example: widest 150, padding 16 and frame 1 give 150 + 34 = 184. The upper bound is lifted to
  // the minimum when the maximum is smaller, so std::clamp never gets a low above its high.
  const int width =
      std::clamp(widest + 2 * (metrics_.labelPadding + metrics_.frame), metrics_.minimumWidth,
                 std::max(metrics_.minimumWidth, metrics_.maximumWidth));
  // Example: two items give 2 * (1 + 4) + 2 * 28 = 66.
  const int height = 2 * (metrics_.frame + metrics_.margin) + count_ * metrics_.itemHeight;
  size_ = QSize(width, height);
}

QRect TrayMenuLayout::itemRect(int index) const {
  if (index < 0 || index >= count_) {
    return {};
  }
  const int inset = metrics_.frame;
  return {inset, inset + metrics_.margin + index * metrics_.itemHeight, size_.width() - 2 * inset,
          metrics_.itemHeight};
}

QRect TrayMenuLayout::labelRect(int index) const {
  return itemRect(index).adjusted(metrics_.labelPadding, 0, -metrics_.labelPadding, 0);
}

std::optional<int> TrayMenuLayout::itemAt(QPoint point) const {
  for (int i = 0; i < count_; ++i) {
    if (itemRect(i).contains(point)) {
      return i;
    }
  }
  return std::nullopt;
}

QRect placeMenu(QSize size, QPoint pointer, const QRect& available, Qt::LayoutDirection direction) {
  const int right = available.x() + available.width();
  const int bottom = available.y() + available.height();
  int x = 0;
  if (direction == Qt::RightToLeft) {
    // The right edge at the pointer: x + width - 1 == pointer.x.
    x = pointer.x() - size.width() + 1;
    if (x < available.x()) {
      x = pointer.x();
    }
  } else {
    x = pointer.x();
    if (x + size.width() > right) {
      x = pointer.x() - size.width() + 1;
    }
  }
  int y = pointer.y();
  if (y + size.height() > bottom) {
    y = pointer.y() - size.height() + 1;
  }
  x = keepInside(x, size.width(), available.x(), right);
  y = keepInside(y, size.height(), available.y(), bottom);
  return {QPoint(x, y), size};
}

QRect placeToolTip(QSize size, const QRect& anchor, const QRect& available, int gap) {
  const int right = available.x() + available.width();
  const int bottom = available.y() + available.height();
  int x = anchor.center().x() - size.width() / 2;
  int y = anchor.y() + anchor.height() + gap;
  if (y + size.height() > bottom) {
    y = anchor.y() - gap - size.height();
  }
  x = keepInside(x, size.width(), available.x(), right);
  y = keepInside(y, size.height(), available.y(), bottom);
  return {QPoint(x, y), size};
}

}  // namespace vellicor::tray
