import QtQuick
import QtQuick.Controls
import Vellicor

// The bottom row of a card: the source application (filters by it) and the hover actions.
Item {
    id: footer

    property var card

    implicitHeight: Theme.compactIconButtonSize

    Item {
        anchors.left: parent.left
        anchors.right: actionsBox.left
        anchors.verticalCenter: parent.verticalCenter
        height: Theme.compactIconButtonSize

        ToolButton {
            id: appButton

            anchors.left: parent.left
            width: Math.min(implicitWidth, parent.width)
            height: Theme.compactIconButtonSize
            leftPadding: Theme.spacingLarge
            rightPadding: Theme.spacingLarge
            topPadding: 0
            bottomPadding: 0
            enabled: !footer.card.isExample
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            contentItem: Label {
                objectName: "appLabel"
                text: footer.card.isExample ? Tr.welcome.title
                    : footer.card.appName.length > 0 ? footer.card.appName : Tr.common.unknown
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                font: Theme.labelSmall
                color: Theme.primary
            }
            background: Rectangle {
                radius: height / 2
                color: appButton.hovered ? Theme.withAlpha(Theme.primary, 0.08) : Theme.withAlpha(Theme.primary, 0)
                border.width: footer.card.appFilterActive ? 1 : 0
                border.color: Theme.withAlpha(Theme.onSurface, 0.12)
            }
            onClicked: footer.card.filterAppRequested()
        }
    }
    Item {
        id: actionsBox

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 3 * Theme.compactIconButtonSize
        height: Theme.compactIconButtonSize

        // Made while shown only: most cards never show their actions.
        Loader {
            active: footer.card.showActions
            sourceComponent: EntryActions {
                isCurrent: footer.card.isCurrent
                onCopyAndHide: footer.card.copyAndHideRequested()
                onShare: anchor => footer.card.shareRequested(anchor)
                onRemove: footer.card.deleteRequested()
            }
        }
    }
}
