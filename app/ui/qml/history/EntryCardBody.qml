import QtQuick
import QtQuick.Controls
import Vellicor

// The card itself: the rounded, bordered surface with the preview, the header and footer rows
// over it, and the tap that copies the entry back.
Item {
    id: body

    property var card

    readonly property color fill: card.isCurrent ? Theme.primaryContainer : Theme.surface
    readonly property real rowInset: 38
    // A welcome tip is shown whole: its card grows with the text.
    readonly property real previewAreaHeight: card.isExample && preview.item
        ? Math.max(card.previewHeight, Math.ceil(preview.item.neededHeight)) : card.previewHeight
    height: previewAreaHeight + 2 * rowInset

    CardShadow {
        surface: surface
        shown: !body.card.listAnimating
    }
    Rectangle {
        id: surface

        anchors.fill: parent
        radius: Theme.cardRadius
        color: body.fill
    }
    Loader {
        id: preview

        x: 12
        y: body.rowInset
        width: body.width - 24
        height: body.previewAreaHeight
        sourceComponent: body.card.filePaths.length > 0 ? files
                       : body.card.imagePath.length === 0 ? text : image
    }
    Component {
        id: files

        FileChipRow {
            paths: body.card.filePaths
            directories: body.card.fileDirectories
            maxChips: body.card.maxFileChips
            chipSize: body.card.previewHeight
            listAnimating: body.card.listAnimating
            cardColor: body.fill
        }
    }
    Component {
        id: text

        TextPreview {
            text: !body.card.isExample ? body.card.previewText
                : body.card.entryId === -1 ? Tr.welcome.copyTip
                : body.card.entryId === -2 ? Tr.welcome.searchTip : Tr.welcome.dropTip
            isExample: body.card.isExample
        }
    }
    Component {
        id: image

        ImagePreview {
            path: body.card.imagePath
            listAnimating: body.card.listAnimating
        }
    }
    // The pressed and hovered state layer; the tap copies the entry back.
    Rectangle {
        anchors.fill: parent
        radius: Theme.cardRadius
        color: Theme.withAlpha(Theme.onSurface, tap.pressed ? 0.10 : body.card.hovered && !body.card.isExample ? 0.04 : 0)
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    TapHandler {
        id: tap

        enabled: !body.card.isExample
        onTapped: body.card.copyRequested()
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.cardRadius
        color: Theme.withAlpha(body.fill, 0)
        border.width: body.card.isCurrent ? 2 : 1
        border.color: body.card.isExample ? Theme.withAlpha(Theme.onSurface, Theme.secondaryTextOpacity)
                                          : Theme.primary
    }
    Column {
        x: 2
        y: 2
        width: parent.width - 4
        height: parent.height - 4

        EntryCardHeader {
            width: parent.width
            card: body.card
        }
        Item {
            width: parent.width
            height: parent.height - 2 * Theme.compactIconButtonSize
        }
        EntryCardFooter {
            width: parent.width
            card: body.card
        }
    }
}
