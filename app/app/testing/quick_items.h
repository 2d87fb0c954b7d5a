#pragma once

// Waits on the event loop and object-name look-ups in a Qt Quick window's item tree, for tests
// and tools that drive the composition root in their own process.
#include "testing/wait_until.h"

#include <QQuickItem>
#include <QString>

namespace vellicor::app::testing {

// Processes events until `condition` holds; false when `ms` passed first.
template <class Condition>
bool waitFor(Condition condition, int ms = 10000) {
  return platform::linux_desktop::testing::waitUntil(condition, ms, 20);
}

// Processes events for `ms`.
inline void pump(int ms) {
  waitFor([] { return false; }, ms);
}

// The first item below and including `root`, depth-first, that `accept` takes.
template <class Accept>
QQuickItem* findFirstItem(QQuickItem* root, const Accept& accept) {
  if (root == nullptr) {
    return nullptr;
  }
  if (accept(root)) {
    return root;
  }
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = findFirstItem(child, accept)) {
      return found;
    }
  }
  return nullptr;
}

// The first item named `name` (popups included: they live in the window's overlay), whether
// shown or not.
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
  return findFirstItem(root, [&](QQuickItem* item) { return item->objectName() == name; });
}

// The first item named `name` that is shown and has a width (what a user could tap); the
// search goes on below items that are not.
inline QQuickItem* findShownItem(QQuickItem* root, const QString& name) {
  return findFirstItem(root, [&](QQuickItem* item) {
    return item->objectName() == name && item->isVisible() && item->width() > 0;
  });
}

}  // namespace vellicor::app::testing
