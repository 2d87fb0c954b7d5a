import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// One list row of the settings screen: leading icon, title, optional subtitle and the
// trailing controls (the items declared inside it). A tap emits `clicked`.
ItemDelegate {
    id: row

    property string iconName
    property bool iconMirrored: Icons.mirrorsInRightToLeft(iconName) && Tr.rightToLeft
    property string title
    property string subtitle
    property color titleColor: Theme.onSurface
    property color iconColor: Theme.onSurfaceVariant
    default property alias trailing: trailingSlot.data

    Layout.fillWidth: true
    implicitHeight: Math.max(56, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: Theme.spacingLarge
    rightPadding: Theme.spacingLarge
    topPadding: Theme.spacing
    bottomPadding: Theme.spacing
    Accessible.name: title

    contentItem: RowLayout {
        spacing: Theme.spacingLarge

        AppIcon {
            name: row.iconName
            mirrored: row.iconMirrored
            color: row.enabled ? row.iconColor : Theme.withAlpha(row.iconColor, 0.38)
            visible: row.iconName.length > 0
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: row.title
                font: Theme.bodyLarge
                color: row.enabled ? row.titleColor : Theme.withAlpha(row.titleColor, 0.38)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }

            Label {
                objectName: "subtitle"
                Layout.fillWidth: true
                visible: text.length > 0
                text: row.subtitle
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }

        Row {
            id: trailingSlot

            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacing
        }
    }
}
