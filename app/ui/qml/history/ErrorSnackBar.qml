import QtQuick
import QtQuick.Controls
import Vellicor

// The window's error snack bar, docked at the bottom edge: the warning icon and the message on
// the error colour, a close button, shown for 4 s; swiping it down dismisses it. A pop-up of
// its own above every page and dialog (its close button stays usable over a modal dialog); it
// never takes the keyboard focus.
Popup {
    id: bar

    property string message
    // How far the bar is being swiped down.
    property real _swipe: 0

    // Replaces the bar shown now, if any.
    function show(text) {
        message = text;
        _swipe = 0;
        open();
        hideTimer.restart();
    }

    function dismiss() {
        hideTimer.stop();
        bar.close();
    }

    parent: Overlay.overlay
    x: 0
    y: (parent ? parent.height : 0) - height + _swipe
    width: parent ? parent.width : 0
    height: Math.max(48, row.implicitHeight + 2 * Theme.spacing)
    z: 100
    padding: 0
    margins: -1
    modal: false
    dim: false
    focus: false
    closePolicy: Popup.NoAutoClose
    enter: null
    exit: null
    background: null

    Timer {
        id: hideTimer

        interval: 4000
        onTriggered: bar.dismiss()
    }

    contentItem: Rectangle {
        objectName: "errorSnackBar"

        readonly property alias message: bar.message

        color: Theme.error

        Row {
            id: row

            anchors.verticalCenter: parent.verticalCenter
            x: Theme.spacingLarge
            width: parent.width - x - Theme.spacing
            spacing: 10

            AppIcon {
                id: icon

                anchors.verticalCenter: parent.verticalCenter
                name: "warning"
                color: Theme.onError
            }
            Label {
                objectName: "errorSnackBarText"
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - icon.width - closeButton.width - 2 * row.spacing
                text: bar.message
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: Theme.onError
            }
            CompactIconButton {
                id: closeButton

                objectName: "errorSnackBarClose"
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                iconColor: Theme.onError
                onClicked: bar.dismiss()
            }
        }
        DragHandler {
            target: null
            xAxis.enabled: false
            onTranslationChanged: bar._swipe = Math.max(0, translation.y)
            onActiveChanged: {
                if (!active && bar._swipe > bar.height / 2)
                    bar.dismiss();
                else if (!active)
                    bar._swipe = 0;
            }
        }
    }
}
