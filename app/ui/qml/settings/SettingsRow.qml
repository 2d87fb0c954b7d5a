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
    readonly property real _textsRoom: availableWidth - (icon.visible ? icon.width + texts.columnSpacing : 0)
                                       - trailingSlot.implicitWidth - texts.columnSpacing
    readonly property bool stacked: trailingSlot.implicitWidth > 0
                                    && _textsRoom < Math.max(Math.ceil(titleWord.advanceWidth),
                                                             Math.ceil(subtitleWord.advanceWidth),
                                                             4.5 * Theme.bodyLarge.pixelSize)
    // The narrowest windows give the texts a little more of the row.
    readonly property real _gap: (Window.window ? Window.window.width : 400) < 300
                                 ? 12 : Theme.spacingLarge

    function longestWord(text) {
        return text.split(/[\s\u2e80-\u9fff\uac00-\ud7af\uf900-\ufaff\uff00-\uffef]+/)
                   .reduce((longest, w) => w.length > longest.length ? w : longest, "");
    }

    TextMetrics {
        id: titleWord

        font: Theme.bodyLarge
        text: row.longestWord(row.title)
    }
    TextMetrics {
        id: subtitleWord

        font: Theme.bodyMedium
        text: row.longestWord(row.subtitle)
    }

    Layout.fillWidth: true
    implicitHeight: Math.max(56, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: _gap
    rightPadding: _gap
    topPadding: Theme.spacing
    bottomPadding: Theme.spacing
    Accessible.name: title

    contentItem: GridLayout {
        id: texts

        columns: 3
        columnSpacing: row._gap
        rowSpacing: Theme.spacing

        AppIcon {
            id: icon

            Layout.row: 0
            Layout.column: 0
            name: row.iconName
            mirrored: row.iconMirrored
            color: row.enabled ? row.iconColor : Theme.withAlpha(row.iconColor, 0.38)
            visible: row.iconName.length > 0
        }

        // A positioner, not a nested layout: the texts wrap to the width the grid gives and
        // their heights, which follow that width, move the subtitle and size the row at once.
        Column {
            id: textColumn

            Layout.row: 0
            Layout.column: 1
            Layout.columnSpan: row.stacked ? 2 : 1
            Layout.fillWidth: true
            // The width is the grid's to give (a Column would ask for the width it has).
            Layout.preferredWidth: 0
            spacing: 0

            Label {
                objectName: "title"
                width: textColumn.width
                text: row.title
                font: Theme.bodyLarge
                color: row.enabled ? row.titleColor : Theme.withAlpha(row.titleColor, 0.38)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }

            Label {
                objectName: "subtitle"
                width: textColumn.width
                visible: text.length > 0
                text: row.subtitle
                font: Theme.bodyMedium
                color: Theme.onSurfaceVariant
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }

        // Beside the texts, or on a line of its own below them at the row's end.
        Row {
            id: trailingSlot

            objectName: "trailing"
            visible: implicitWidth > 0
            Layout.row: row.stacked ? 1 : 0
            Layout.column: row.stacked ? 0 : 2
            Layout.columnSpan: row.stacked ? 3 : 1
            Layout.alignment: row.stacked ? Qt.AlignRight | Qt.AlignVCenter : Qt.AlignVCenter
            spacing: Theme.spacing
        }
    }
}
