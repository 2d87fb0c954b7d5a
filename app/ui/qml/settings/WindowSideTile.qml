import QtQuick
import Vellicor

// The window side row. Its two segments keep their physical sides in both reading
// directions: Left on the left, Right on the right.
SettingsRow {
    id: tile

    property bool value

    signal changed(bool onRight)

    iconName: value ? "windowRight" : "windowLeft"
    iconMirrored: false
    title: Tr.settings.position
    subtitle: value ? Tr.settings.right : Tr.settings.left
    onClicked: tile.changed(!tile.value)

    SegmentedToggle {
        objectName: "sideToggle"
        // The row is laid out from the reading start: mirrored, Right comes first.
        readonly property var order: Tr.rightToLeft ? ["right", "left"] : ["left", "right"]
        currentIndex: order.indexOf(tile.value ? "right" : "left")
        segments: order.map(side => side === "left"
                            ? { icon: "sideLeft", name: Tr.settings.left }
                            : { icon: "sideRight", name: Tr.settings.right })
        onActivated: index => tile.changed(order[index] === "right")
    }
}
