import QtQuick
import QtQuick.Controls
import Vellicor

// A row of icon segments in one rounded outline, the selected one filled; each segment has
// its name as tooltip. Pressing segment i emits activated(i).
Rectangle {
    id: segmented

    // [{icon: "themeLight", name: "Light"}, ...]
    property var segments: []
    property int currentIndex: -1
    readonly property int segmentWidth: Theme.iconButtonSize + Theme.spacing

    signal activated(int index)

    implicitWidth: segmentRow.implicitWidth + 2 * border.width
    implicitHeight: Theme.iconButtonSize
    radius: height / 2
    color: "transparent"
    border.width: 1
    border.color: Theme.outline

    Row {
        id: segmentRow

        anchors.fill: parent
        anchors.margins: segmented.border.width

        Repeater {
            model: segmented.segments

            delegate: AbstractButton {
                id: segment

                required property var modelData
                required property int index

                objectName: "segment" + index
                width: segmented.segmentWidth
                height: segmentRow.height
                checked: index === segmented.currentIndex
                hoverEnabled: true
                Accessible.name: modelData.name
                ToolTip.visible: hovered
                ToolTip.text: modelData.name
                ToolTip.delay: 500
                onClicked: segmented.activated(index)

                background: Rectangle {
                    anchors.fill: parent
                    anchors.margins: 2
                    radius: height / 2
                    color: segment.checked ? Theme.secondaryContainer
                                           : segment.hovered ? Theme.withAlpha(Theme.onSurface, 0.08)
                                                             : "transparent"
                }

                contentItem: AppIcon {
                    name: segment.modelData.icon
                    size: Theme.iconSize - 4
                    mirrored: false
                    color: segment.checked ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
                }
            }
        }
    }
}
