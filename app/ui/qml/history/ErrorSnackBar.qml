import QtQuick
import QtQuick.Controls
import Vellicor

// The error snack bar docked at the bottom edge: the warning icon and the message on the
// error colour, a close button, shown for 4 s; swiping it down dismisses it.
Rectangle {
    id: bar

    property string message

    // Replaces the bar shown now, if any.
    function show(text) {
        message = text;
        y = Qt.binding(() => parent.height - height);
        visible = true;
        hideTimer.restart();
    }

    function dismiss() {
        hideTimer.stop();
        visible = false;
    }

    visible: false
    width: parent.width
    height: Math.max(48, row.implicitHeight + 2 * Theme.spacing)
    y: parent.height - height
    color: Theme.error
    z: 10

    Timer {
        id: hideTimer

        interval: 4000
        onTriggered: bar.dismiss()
    }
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
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - icon.width - close.width - 2 * row.spacing
            text: bar.message
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.onError
        }
        CompactIconButton {
            id: close

            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            iconColor: Theme.onError
            onClicked: bar.dismiss()
        }
    }
    DragHandler {
        target: bar
        xAxis.enabled: false
        yAxis.minimum: bar.parent ? bar.parent.height - bar.height : 0
        onActiveChanged: {
            if (!active && bar.parent && bar.y > bar.parent.height - bar.height / 2)
                bar.dismiss();
            else if (!active)
                bar.y = Qt.binding(() => bar.parent.height - bar.height);
        }
    }
}
