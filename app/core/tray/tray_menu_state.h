#pragma once

#include "core/tray/tray_icon.h"

#include <QList>
#include <QString>

#include <optional>

namespace vellicor::tray {

// What the tray's context menu shows and which item is highlighted, apart from any window:
// the pointer and the keys move the highlight, disabled items are never highlighted nor
// chosen. Up and Down wrap around; the first Down of a menu opened without a highlight takes
// the first enabled item, the first Up the last.
class TrayMenuState {
 public:
  explicit TrayMenuState(QList<TrayMenuItem> items = {});

  const QList<TrayMenuItem>& items() const { return items_; }
  std::optional<int> highlighted() const { return highlighted_; }

  // The pointer is over the item (none: over no item, or outside): highlights it when it is
  // enabled, else nothing is highlighted.
  void hover(std::optional<int> index);
  void highlightNext();
  void highlightPrevious();
  void highlightFirst();
  void highlightLast();

  // The key of the item when it can be chosen (an enabled item of this menu); else none.
  std::optional<QString> keyToChoose(std::optional<int> index) const;

 private:
  bool enabled(int index) const;
  // The first enabled item from `from` on, stepping by `step` around the list.
  std::optional<int> firstEnabledFrom(int from, int step) const;

  QList<TrayMenuItem> items_;
  std::optional<int> highlighted_;
};

}  // namespace vellicor::tray
