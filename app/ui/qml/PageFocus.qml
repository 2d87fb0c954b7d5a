import QtQuick
import QtQuick.Controls

// Keeps the window's keys on the page on top. A menu or dialog that closes hands the focus to
// the window itself, a focused control that goes away hands it to its page, and the window
// keeps either when it is hidden and shown again: keys would then reach no handler. Whenever
// the focus falls onto the page or anything above it, it is handed back to the page's key
// receiver (its `keyReceiver` when it has one, else the page itself). Focus inside an open
// pop-up (menus, dialogs) or inside the page is left where it is.
Item {
    id: keeper

    property StackView stack
    readonly property Item page: stack ? stack.currentItem : null
    readonly property Item receiver: page ? (page.keyReceiver ? page.keyReceiver : page) : null
    property bool _returning: false

    // The focus sits on `item`, which is null or holds the receiver: no key handler below.
    function fellOut(item) {
        if (!receiver || item === receiver)
            return false;
        if (item === null)
            return true;
        for (let p = receiver.parent; p; p = p.parent) {
            if (p === item)
                return true;
        }
        return false;
    }

    function check() {
        const window = keeper.Window.window;
        if (!window || !window.active || _returning || !fellOut(window.activeFocusItem))
            return;
        _returning = true;
        receiver.forceActiveFocus(Qt.OtherFocusReason);
        _returning = false;
    }

    visible: false
    onReceiverChanged: check()

    Connections {
        target: keeper.Window.window
        function onActiveFocusItemChanged() { keeper.check() }
        function onActiveChanged() { keeper.check() }
    }
}
