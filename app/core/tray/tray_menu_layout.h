#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace vellicor::tray {

// Sizes of the menu's parts in logical pixels (the window measures its font).
struct TrayMenuMetrics {
  int itemHeight = 28;
  int labelPadding = 16;  // between the item's edge and its label, both sides
  int frame = 1;          // the border
  int margin = 4;         // between the border and the first and last item
  int minimumWidth = 120;
  int maximumWidth = 400;
};

// Where the menu's items and labels go: one column of items of the same height, as wide as
// the widest label allows within the minimum and maximum width. Labels are laid out on the
// reading side: left-aligned left to right, right-aligned right to left (the window draws
// them with that alignment; the item boxes themselves span the whole width).
class TrayMenuLayout {
 public:
  TrayMenuLayout(const TrayMenuMetrics& metrics, const QList<int>& labelWidths);

  QSize size() const { return size_; }
  int count() const { return count_; }
  QRect itemRect(int index) const;
  // The label's box inside its item (the padding off on both sides).
  QRect labelRect(int index) const;
  // The item under a point of the window; none on the frame, the margins or outside.
  std::optional<int> itemAt(QPoint point) const;

 private:
  TrayMenuMetrics metrics_;
  int count_ = 0;
  QSize size_;
};

// The menu's place for a pointer on a screen's available area: beside the pointer on the
// reading side (its top-left corner at the pointer left to right, its top-right corner right
// to left), flipped to the other side of the pointer where it would leave the area
// horizontally, above the pointer where it would leave it at the bottom, and kept inside the
// area when it is larger than the room on either side.
QRect placeMenu(QSize size, QPoint pointer, const QRect& available, Qt::LayoutDirection direction);

// A tooltip's place for the icon it explains: centred under the icon, above it where there is
// no room below, kept inside the available area.
QRect placeToolTip(QSize size, const QRect& anchor, const QRect& available, int gap = 4);

}  // namespace vellicor::tray
