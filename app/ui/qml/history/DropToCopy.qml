import QtQuick
import QtQuick.Controls
import Vellicor

// What the page shows while a drag is over the window.
Item {
    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        spacing: 30

        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "drop"
            size: 128
            color: Theme.onSurfaceVariant
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Tr.history.dropToCopy
            font: Theme.titleLarge
            color: Theme.onSurface
        }
    }
}
