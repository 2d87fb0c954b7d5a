import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// One library of the licence page: its name and licence; a tap shows or hides the text.
Rectangle {
    id: entry

    required property var modelData
    required property int index
    property bool expanded: false

    objectName: "licence_" + index
    implicitHeight: content.implicitHeight
    radius: Theme.sectionRadius
    color: Theme.surfaceContainerLow
    border.width: 1
    border.color: Theme.outlineVariant

    ColumnLayout {
        id: content

        width: parent.width
        spacing: 0

        ItemDelegate {
            Layout.fillWidth: true
            onClicked: entry.expanded = !entry.expanded
            contentItem: ColumnLayout {
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    text: entry.modelData.name
                    wrapMode: Text.Wrap
                    font: Theme.bodyLarge
                    color: Theme.onSurface
                    horizontalAlignment: Text.AlignLeft
                }
                Label {
                    Layout.fillWidth: true
                    text: entry.modelData.licence
                    wrapMode: Text.Wrap
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.margins: Theme.spacingLarge
            active: entry.expanded
            visible: active
            sourceComponent: TextEdit {
                objectName: "licenceText"
                readOnly: true
                selectByMouse: true
                wrapMode: Text.Wrap
                textFormat: TextEdit.PlainText
                text: entry.modelData.text
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
                // Licence texts are English: left to right in every language.
                horizontalAlignment: Text.AlignLeft
                LayoutMirroring.enabled: false
            }
        }
    }
}
