import QtQuick
import QtQuick.Controls
import Vellicor

// A key combination as key caps, in the order the platform writes it (never mirrored).
Row {
    id: caps

    property var keys: []

    spacing: Theme.spacingSmall
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: caps.keys

        delegate: Rectangle {
            required property string modelData

            implicitWidth: Math.max(capLabel.implicitWidth + 2 * Theme.spacing, height)
            implicitHeight: capLabel.implicitHeight + Theme.spacingSmall * 2
            radius: Theme.spacingSmall
            color: Theme.surfaceContainerHighest
            border.width: 1
            border.color: Theme.outlineVariant

            Label {
                id: capLabel

                anchors.centerIn: parent
                text: parent.modelData
                font: Theme.labelLarge
                color: Theme.onSurface
            }
        }
    }
}
