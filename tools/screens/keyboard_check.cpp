/*
 * Inspects a live Quick window to decide where its keyboard input goes. The active focus item is
 * walked up through its parent items; a visible pop-up item whose pop-up has the focus means the
 * keys belong to a menu or dialog. Otherwise the current item of the item named "pageStack" is the
 * top page, and the focus must lie inside its key receiver. The helpers read QML properties such
 * as currentItem, busy, opened and keyReceiver by name, so they see whatever the QML declares.
 */
#include "keyboard_check.h"

#include "app/testing/quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace vellicor::screens {
namespace {

using app::testing::findFirstItem;
using app::testing::waitFor;

// A pop-up's item lives in the window's overlay; the pop-up object is its parent.
bool isKeyboardPopup(QQuickItem* item) {
  // An item counts as a pop-up only when it is visible and its QObject parent, the pop-up, has its
  // focus property set.
  return item->inherits("QQuickPopupItem") && item->isVisible() && item->parent() != nullptr &&
         item->parent()->property("focus").toBool();
}

QString describe(QQuickItem* item) {
  if (item == nullptr) {
    return QStringLiteral("nothing");
  }
  const QString name = item->objectName();
  return QString::fromLatin1(item->metaObject()->className()) +
         (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

// True for the ancestor itself or any item below it. A null ancestor matches only a null item.
bool within(QQuickItem* item, QQuickItem* ancestor) {
  return item == ancestor || (ancestor != nullptr && ancestor->isAncestorOf(item));
}

}  // namespace

namespace {

QQuickItem* pageStack(QQuickWindow& window) {
  return app::testing::findItem(window.contentItem(), QStringLiteral("pageStack"));
}

}  // namespace

QQuickItem* topPage(QQuickWindow& window) {
  QQuickItem* stack = pageStack(window);
  return stack != nullptr ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

bool pageStackBusy(QQuickWindow& window) {
  QQuickItem* stack = pageStack(window);
  return stack != nullptr && stack->property("busy").toBool();
}

bool keyboardPopupOpen(QQuickWindow& window) {
  // Opened, not closing: a pop-up in its exit transition is still visible.
  return findFirstItem(window.contentItem(), [](QQuickItem* item) {
           return isKeyboardPopup(item) && item->parent()->property("opened").toBool();
         }) != nullptr;
}

QString keyboardFault(QQuickWindow& window) {
  // Activation is waited for at most 2 s; the check goes on either way.
  if (!window.isActive()) {
    window.requestActivate();
    waitFor([&] { return window.isActive(); }, 2000);
  }
  QQuickItem* focus = window.activeFocusItem();
  for (QQuickItem* i = focus; i != nullptr; i = i->parentItem()) {
    // Any focused pop-up on the focus item's parent chain means the keys are where they belong.
    if (isKeyboardPopup(i)) {
      return {};
    }
  }
  QQuickItem* page = topPage(window);
  if (page == nullptr) {
    return QStringLiteral("no page on top");
  }
  auto* receiver = page->property("keyReceiver").value<QQuickItem*>();
  if (receiver == nullptr) {
    receiver = page;
  }
  if (focus != nullptr && within(focus, receiver)) {
    return {};
  }
  // With no focus item this reads, for example, "the keys go to nothing, not to …".
  return QStringLiteral("the keys go to %1, not to %2 of %3")
      .arg(describe(focus), describe(receiver), describe(page));
}

}  // namespace vellicor::screens
