/*
 * Forwards push and pop requests as signals, and keeps the depth the stack view reports back.
 */
#include "ui/root/navigator.h"

namespace vellicor::ui {

void Navigator::setDepth(int depth) {
  if (depth != depth_) {
    depth_ = depth;
    emit depthChanged();
  }
}

void Navigator::push(const QString& page) {
  emit pushRequested(page);
}

void Navigator::maybePop() {
  if (depth_ > 1) {
    emit popRequested();
  }
}

}  // namespace vellicor::ui
