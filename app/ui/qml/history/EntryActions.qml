import QtQuick
import QtQuick.Controls
import Vellicor

// The hover actions of a card: copy and hide the window, share, and delete (for the entry on
// the clipboard now: clear the clipboard).
Row {
    id: actions

    property bool isCurrent

    signal copyAndHide()
    signal share(Item anchor)
    signal remove()

    CompactIconButton {
        objectName: "copyButton"
        iconName: "copy"
        toolTipText: Tr.common.copy
        onClicked: actions.copyAndHide()
    }
    CompactIconButton {
        iconName: "share"
        toolTipText: Tr.common.share
        enabled: Share.available
        onClicked: actions.share(actions)
    }
    CompactIconButton {
        objectName: "deleteButton"
        iconName: actions.isCurrent ? "clearClipboard" : "delete"
        toolTipText: actions.isCurrent ? Tr.common.clear : Tr.common.delete
        onClicked: {
            // The tooltip must not outlive its card.
            ToolTip.hide();
            actions.remove();
        }
    }
}
