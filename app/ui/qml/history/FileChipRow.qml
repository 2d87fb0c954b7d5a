import QtQuick
import Vellicor

// The files of an entry as chips, at most `maxChips`, with "+N" for the ones not shown.
Item {
    id: row

    property var paths: []
    property var directories: []
    property int maxChips: 1
    property real chipSize
    property bool listAnimating
    property color cardColor

    readonly property int shownCount: Math.min(paths.length, maxChips)
    readonly property int hiddenCount: paths.length - shownCount

    Row {
        id: chips

        anchors.centerIn: parent
        height: row.chipSize

        Repeater {
            model: row.shownCount

            Item {
                required property int index

                width: row.chipSize + 2 * Theme.spacingSmall
                height: row.chipSize

                Rectangle {
                    x: Theme.spacingSmall
                    width: row.chipSize
                    height: row.chipSize
                    radius: Theme.cardRadius
                    color: Theme.withAlpha(Theme.onSurface, 0.08)

                    FileChip {
                        path: row.paths[index]
                        isDirectory: row.directories[index] === true
                        size: row.chipSize
                    }
                }
            }
        }
    }
    // The square over the last chips behind "+N": a solid cover while the list animates,
    // otherwise a fade from clear at its start edge to the card colour from 60 % on. The two
    // are separate rectangles: a gradient assigned through a binding draws nothing.
    Item {
        objectName: "moreCover"
        anchors.right: chips.right
        anchors.verticalCenter: chips.verticalCenter
        width: row.chipSize
        height: row.chipSize
        visible: row.hiddenCount > 0

        Rectangle {
            objectName: "moreSolid"
            anchors.fill: parent
            visible: row.listAnimating
            color: Theme.withAlpha(row.cardColor, 0.92)
        }
        Rectangle {
            objectName: "moreFade"
            anchors.fill: parent
            visible: !row.listAnimating
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.withAlpha(row.cardColor, Tr.rightToLeft ? 1 : 0) }
                GradientStop { position: Tr.rightToLeft ? 0.4 : 0.6; color: row.cardColor }
                GradientStop { position: 1; color: Theme.withAlpha(row.cardColor, Tr.rightToLeft ? 0 : 1) }
            }
        }
        Text {
            objectName: "moreCount"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingSmall
            anchors.verticalCenter: parent.verticalCenter
            text: CardTexts.moreCount(row.hiddenCount)
            font.family: Theme.titleMedium.family
            font.pixelSize: Theme.titleMedium.pixelSize
            font.weight: Font.Bold
            color: Theme.primary
        }
    }
}
