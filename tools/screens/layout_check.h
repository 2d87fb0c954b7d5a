#pragma once

#include <QString>
#include <QStringList>

class QQuickWindow;

namespace vellicor::screens {

// Walks the item tree of a drawn window and names what breaks its layout:
// - a text that is elided, or cut by its line limit, unless its objectName is one of the
//   texts that may be cut (the one-line labels of the cards and bars, and `mayElide`);
// - a wrapped text that has to split a word because the word is wider than the text's room;
// - a text drawn wider than its own item;
// - an item declared in the program's QML that leaves its parent (what a text draws counts
//   for a text), or a popup that leaves the window;
// - two shown siblings that overlap: in a row, column, flow or layout, two texts or images
//   side by side, or two items of the program's QML where neither is a layer over the whole
//   parent.
// Items that are hidden, transparent or of no size are skipped with all they hold. Each
// problem is one line naming the item by its objectName or type and its path of names.
QStringList checkLayout(QQuickWindow& window, const QStringList& mayElide = {});

// The texts that may be cut on every screen: one line cut with an ellipsis where the screens
// say so.
const QStringList& elidableTexts();

}  // namespace vellicor::screens
