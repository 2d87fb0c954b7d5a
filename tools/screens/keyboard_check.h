#pragma once

#include <QString>

class QQuickItem;
class QQuickWindow;

namespace vellicor::screens {

// Where the window's keys go after a scene's steps. With a menu or dialog open, the keys
// belong to it; otherwise they must reach the key receiver of the page on top (its
// `keyReceiver`, else the page itself) or something inside it, or no key handler sees them.
// Empty when so, else what is wrong. Activates the window first (a window without the focus
// has no focus item).
QString keyboardFault(QQuickWindow& window);

// A pop-up that takes the keyboard (a menu, a dialog) is open and not closing.
bool keyboardPopupOpen(QQuickWindow& window);

// The page on top of the root's page stack; null when there is none.
QQuickItem* topPage(QQuickWindow& window);
// The page stack is sliding a page in or out.
bool pageStackBusy(QQuickWindow& window);

}  // namespace vellicor::screens
