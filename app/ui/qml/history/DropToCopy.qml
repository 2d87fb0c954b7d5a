import QtQuick
import QtQuick.Controls
import Vellicor

// What the page shows while a drag is over the window.
Item {
    Column {
        anchors.centerIn: parent
        spacing: 30

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "drop"
            size: 128
            color: Theme.onSurfaceVariant
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Tr.history.dropToCopy
            font: Theme.titleLarge
            color: Theme.onSurface
        }
    }
}
