import QtQuick
import Vellicor

// Lets a card be dragged out of the window (its text, files or image file), the card faded
// while the drag runs. Put it inside the card with the card's entry id; example cards (ids
// below 1) offer no drag.
DragHandler {
    id: handler

    property Item card: parent
    property var entryId: 0
    readonly property bool dragging: DragSource.active && DragSource.draggingId === entryId

    target: null
    enabled: entryId > 0
    // Before the list's own flick threshold, and kept once taken: a card dragged in any
    // direction leaves the window instead of scrolling the list (the wheel scrolls it).
    dragThreshold: 4
    grabPermissions: PointerHandler.CanTakeOverFromAnything
    onActiveChanged: {
        if (active)
            DragSource.startDrag(entryId, card);
    }

    // The drag's own event loop takes the pointer's release: the handler lets go afterwards.
    property Connections _reset: Connections {
        target: DragSource
        function onFinished() {
            if (handler.active) {
                handler.enabled = false;
                handler.enabled = Qt.binding(() => handler.entryId > 0);
            }
        }
    }
}
