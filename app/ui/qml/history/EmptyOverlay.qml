import QtQuick
import QtQuick.Controls
import Vellicor

// A text over the empty list that fades in and out (500 ms, cubic), with an optional button.
Item {
    id: overlay

    property bool shown
    property string text
    property string buttonText

    signal buttonClicked()

    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        NumberAnimation { duration: 500; easing.type: Easing.Bezier; easing.bezierCurve: [0.55, 0.055, 0.675, 0.19, 1, 1] }
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        spacing: Theme.spacingLarge

        Label {
            objectName: "overlayText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: overlay.text
            font: Theme.bodyLarge
            color: Theme.onSurfaceVariant
        }
        Button {
            id: button

            objectName: overlay.objectName + "Button"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            visible: overlay.buttonText.length > 0
            flat: true
            // Like the page's other buttons: the keys stay with the list and the search.
            focusPolicy: Qt.NoFocus
            text: overlay.buttonText
            enabled: overlay.shown
            onClicked: overlay.buttonClicked()
            // Written as the tables write it (the style would upper-case it).
            contentItem: Label {
                text: button.text
                font: Theme.labelLarge
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
