import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vellicor

// The small floating button over the list: "Cancel" (closes the search) while search is
// open, else "Back to top" while the list is scrolled away from its top.
RoundButton {
    id: button

    property bool searchOpen
    property bool scrolledAway

    signal cancelSearch()
    signal backToTop()

    visible: searchOpen || scrolledAway
    hoverEnabled: true
    width: Theme.iconButtonSize
    height: Theme.iconButtonSize
    padding: 0
    focusPolicy: Qt.NoFocus
    Material.elevation: 0
    Material.background: searchOpen ? undefined : Theme.withAlpha(Theme.surfaceContainerHighest, 0.7)
    contentItem: Item {
        AppIcon {
            objectName: "floatingIcon"
            anchors.centerIn: parent
            name: button.searchOpen ? "close" : "arrowUpward"
            color: Theme.onSurfaceVariant
        }
    }
    ToolTip.visible: hovered
    ToolTip.text: searchOpen ? Tr.common.cancel : HistoryController.backToTopText
    ToolTip.delay: Qt.styleHints.mousePressAndHoldInterval
    onClicked: searchOpen ? cancelSearch() : backToTop()
}
