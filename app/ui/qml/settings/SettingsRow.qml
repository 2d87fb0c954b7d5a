import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// One list row of the settings screen: leading icon, title, optional subtitle and the
// trailing controls (the items declared inside it). A tap emits `clicked`. When the trailing
// controls leave the texts too little room for their longest word, they go on a line of
// their own below the texts, at the row's end.
ItemDelegate {
    id: row

    property string iconName
    property bool iconMirrored: Icons.mirrorsInRightToLeft(iconName) && Tr.rightToLeft
    property string title
    property string subtitle
    property color titleColor: Theme.onSurface
    property color iconColor: Theme.onSurfaceVariant
    default property alias trailing: trailingSlot.data

    // The texts need at least their longest word, and room for a few characters of a script
    // written without spaces.
    readonly property real _textsRoom: availableWidth - (icon.visible ? icon.width + texts.spacing : 0)
                                       - trailingSlot.implicitWidth - texts.spacing
    readonly property bool stacked: trailingSlot.implicitWidth > 0
                                    && _textsRoom < Math.max(titleLabel.wordWidth,
                                                             subtitleLabel.wordWidth,
                                                             5 * Theme.bodyLarge.pixelSize)

    Layout.fillWidth: true
    implicitHeight: Math.max(56, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: Theme.spacingLarge
    rightPadding: Theme.spacingLarge
    topPadding: Theme.spacing
    bottomPadding: Theme.spacing
    Accessible.name: title

    contentItem: ColumnLayout {
        id: line

        spacing: Theme.spacing

        RowLayout {
            id: texts

            Layout.fillWidth: true
            spacing: Theme.spacingLarge

            AppIcon {
                id: icon

                name: row.iconName
                mirrored: row.iconMirrored
                color: row.enabled ? row.iconColor : Theme.withAlpha(row.iconColor, 0.38)
                visible: row.iconName.length > 0
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                FittedLabel {
                    id: titleLabel

                    objectName: "title"
                    Layout.fillWidth: true
                    text: row.title
                    baseFont: Theme.bodyLarge
                    color: row.enabled ? row.titleColor : Theme.withAlpha(row.titleColor, 0.38)
                    horizontalAlignment: Text.AlignLeft
                }

                FittedLabel {
                    id: subtitleLabel

                    objectName: "subtitle"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: row.subtitle
                    baseFont: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                    horizontalAlignment: Text.AlignLeft
                }
            }

            Item {
                id: besideSlot

                visible: !row.stacked && trailingSlot.implicitWidth > 0
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: trailingSlot.implicitWidth
                implicitHeight: trailingSlot.implicitHeight
            }
        }

        Item {
            id: belowSlot

            visible: row.stacked
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            implicitWidth: trailingSlot.implicitWidth
            implicitHeight: trailingSlot.implicitHeight
        }

        Row {
            id: trailingSlot

            objectName: "trailing"
            parent: row.stacked ? belowSlot : besideSlot
            spacing: Theme.spacing
        }
    }
}
