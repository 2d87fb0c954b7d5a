import QtQuick
import Vellicor

// The drop target over the history page: any standard format shows "Drop to copy" (the page's
// `dragOver`), only dropped files are kept (they go on the clipboard and become an entry).
// Drags of the window's own cards are refused.
DropArea {
    id: area

    property Item historyPage

    objectName: "historyDropArea"
    keys: DropTarget.formats
    onEntered: drag => {
        if (!DropTarget.acceptsDrag()) {
            drag.accepted = false;
            return;
        }
        drag.accept(Qt.CopyAction);
        area.historyPage.dragOver = true;
    }
    onPositionChanged: drag => {
        if (DropTarget.acceptsDrag())
            drag.accept(Qt.CopyAction);
    }
    onExited: area.historyPage.dragOver = false
    onDropped: drop => {
        area.historyPage.dragOver = false;
        if (!DropTarget.acceptsDrag())
            return;
        drop.accept(Qt.CopyAction);
        DropTarget.handleDrop(drop.urls);
    }
}
