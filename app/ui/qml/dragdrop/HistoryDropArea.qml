import QtQuick
import Vellicor

// The drop target over the history page: any standard format shows "Drop to copy" (the page's
// `dragOver`), only dropped files are kept (they go on the clipboard and become an entry).
// Drags of the window's own cards are refused.
DropArea {
    id: area

    property Item historyPage
    // The drag's URI list as read on entering: some X11 sources answer a data request only
    // while the pointer moves, not for the drop's own time.
    property string enteredUris

    objectName: "historyDropArea"
    onEntered: drag => {
        if (!DropTarget.acceptsDrag() || !DropTarget.offersStandardFormat(drag.formats)) {
            drag.accepted = false;
            return;
        }
        drag.accept(Qt.CopyAction);
        area.enteredUris = drag.hasUrls ? drag.getDataAsString(DropTarget.uriListFormat) : "";
        area.historyPage.dragOver = true;
    }
    onPositionChanged: drag => {
        if (area.historyPage.dragOver)
            drag.accept(Qt.CopyAction);
    }
    onExited: area.historyPage.dragOver = false
    onDropped: drop => {
        const taken = area.historyPage.dragOver;
        area.historyPage.dragOver = false;
        if (!taken || !DropTarget.acceptsDrag())
            return;
        drop.accept(Qt.CopyAction);
        if (!drop.hasUrls)
            return;
        const uris = drop.getDataAsString(DropTarget.uriListFormat);
        DropTarget.handleUriList(uris.length > 0 ? uris : area.enteredUris);
    }
}
