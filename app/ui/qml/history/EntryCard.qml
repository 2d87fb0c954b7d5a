import QtQuick
import QtQuick.Controls
import Vellicor

// One history entry in the list: its text, application and age.
Item {
    id: card

    required property var model
    required property int index

    width: ListView.view ? ListView.view.width : 0
    height: body.height + Theme.spacing

    Rectangle {
        id: body

        x: Theme.spacing
        width: parent.width - 2 * Theme.spacing
        height: column.implicitHeight + 2 * Theme.spacingLarge
        radius: Theme.cardRadius
        color: Theme.surface
        border.color: Theme.primary
        border.width: 1

        Column {
            id: column

            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall

            Label {
                width: parent.width
                text: card.model.text
                maximumLineCount: 4
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font: Theme.bodyMedium
                color: Theme.onSurface
            }
            Label {
                width: parent.width
                text: card.model.appName.length > 0 ? card.model.appName : Tr.common.unknown
                elide: Text.ElideRight
                font: Theme.labelSmall
                color: Theme.primary
            }
        }
    }
}
