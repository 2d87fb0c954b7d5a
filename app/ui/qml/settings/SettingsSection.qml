import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// One card of the settings screen: the header text at its top, a gap of 10, then its rows
// (the items declared inside it), in a thin outline with corners of 15.
Rectangle {
    id: section

    property string title
    default property alias rows: rowColumn.data

    Layout.fillWidth: true
    implicitHeight: content.implicitHeight
    radius: Theme.sectionRadius
    color: Theme.surfaceContainerLow
    border.width: 1
    border.color: Theme.outlineVariant

    ColumnLayout {
        id: content

        anchors.fill: parent
        spacing: 10

        Label {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingLarge
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            text: section.title
            font: Theme.titleSmall
            color: Theme.primary
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
        }

        ColumnLayout {
            id: rowColumn

            Layout.fillWidth: true
            Layout.bottomMargin: Theme.spacing
            spacing: 0
        }
    }
}
