/*
 * Holds the menu's items and the highlighted index, apart from any window. Each keyboard move goes
 * through firstEnabledFrom, which walks the list circularly from a start index and skips disabled
 * items. hover also checks enabled, so highlighted_ holds only an enabled index or none.
 */
#include "core/tray/tray_menu_state.h"

namespace vellicor::tray {

TrayMenuState::TrayMenuState(QList<TrayMenuItem> items) : items_(std::move(items)) {}

bool TrayMenuState::enabled(int index) const {
  return index >= 0 && index < items_.size() && items_[index].enabled;
}

std::optional<int> TrayMenuState::firstEnabledFrom(int from, int step) const {
  const int count = static_cast<int>(items_.size());
  for (int i = 0; i < count; ++i) {
    // Adding count before the second modulo keeps negative positions valid: with 3 items, from -1
    // and step -1, i = 0 gives ((-1) % 3 + 3) % 3 = 2, the last item.
    const int index = ((from + step * i) % count + count) % count;
    if (enabled(index)) {
      return index;
    }
  }
  return std::nullopt;
}

void TrayMenuState::hover(std::optional<int> index) {
  highlighted_ = index && enabled(*index) ? index : std::nullopt;
}

void TrayMenuState::highlightNext() {
  if (items_.isEmpty()) {
    return;
  }
  highlighted_ = firstEnabledFrom(highlighted_ ? *highlighted_ + 1 : 0, 1);
}

void TrayMenuState::highlightPrevious() {
  if (items_.isEmpty()) {
    return;
  }
  const int last = static_cast<int>(items_.size()) - 1;
  highlighted_ = firstEnabledFrom(highlighted_ ? *highlighted_ - 1 : last, -1);
}

void TrayMenuState::highlightFirst() {
  if (!items_.isEmpty()) {
    highlighted_ = firstEnabledFrom(0, 1);
  }
}

void TrayMenuState::highlightLast() {
  if (!items_.isEmpty()) {
    highlighted_ = firstEnabledFrom(static_cast<int>(items_.size()) - 1, -1);
  }
}

std::optional<QString> TrayMenuState::keyToChoose(std::optional<int> index) const {
  if (!index || !enabled(*index)) {
    return std::nullopt;
  }
  return items_[*index].key;
}

}  // namespace vellicor::tray
