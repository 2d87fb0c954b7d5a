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

        ColumnLayout {
            Layout.row: 0
            Layout.column: 1
            Layout.columnSpan: row.stacked ? 2 : 1
            Layout.fillWidth: true
            spacing: 0

            Label {
                objectName: "title"
                Layout.fillWidth: true
                // A wrapped text's height follows its width, which the layout sets while it
                // lays out and so does not see: told to it again once that pass is over. Never
                // bound: a binding would follow within the pass, unseen, and the later write
                // would then change nothing, leaving the layout on the old height.
                property real laidOutHeight
                Component.onCompleted: laidOutHeight = implicitHeight
                onImplicitHeightChanged: Qt.callLater(() => laidOutHeight = implicitHeight)
                Layout.preferredHeight: laidOutHeight
                text: row.title
                font: Theme.bodyLarge
                color: row.enabled ? row.titleColor : Theme.withAlpha(row.titleColor, 0.38)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }

            Label {
                objectName: "subtitle"
                Layout.fillWidth: true
                property real laidOutHeight
                Component.onCompleted: laidOutHeight = implicitHeight
                onImplicitHeightChanged: Qt.callLater(() => laidOutHeight = implicitHeight)
                Layout.preferredHeight: laidOutHeight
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
