import QtQuick
import Vellicor

// A single-button toggle frame: filled with the highlight colour while `on`, transparent
// otherwise. It takes no presses; the child keeps its own.
Item {
    id: frame

    property bool on
    property color highlight: Theme.secondaryContainer
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: frame.on ? frame.highlight : Theme.withAlpha(frame.highlight, 0)
    }
    Item {
        id: holder

        anchors.fill: parent
    }
}
