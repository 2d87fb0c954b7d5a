import QtQuick
import Vellicor

// A single-button toggle frame around one control: filled with `highlight` while `on`,
// transparent otherwise. It takes no presses itself; the control inside keeps its own.
Item {
    id: frame

    property bool on: false
    property color highlight: Theme.withAlpha(Theme.primary, 0.12)
    property real radius: Theme.menuRadius
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Rectangle {
        anchors.fill: parent
        radius: frame.radius
        color: frame.on ? frame.highlight : Theme.withAlpha(frame.highlight, 0)

        Behavior on color {
            ColorAnimation { duration: Theme.themeAnimationMs }
        }
    }

    Item {
        id: holder

        anchors.fill: parent
    }
}
