import QtQuick
import QtQuick.Controls
import Vellicor

// The top row of a card: the type button (filters by type), the age and the favourite button.
Item {
    id: header

    property var card

    implicitHeight: Theme.compactIconButtonSize

    ToggleHighlight {
        id: typeFrame

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        on: header.card.typeFilterActive

        CompactIconButton {
            id: typeButton

            objectName: "typeButton"
            enabled: !header.card.isExample
            iconName: header.card.isExample ? "tip"
                    : header.card.isTextCapped ? "warning"
                    : header.card.entryType === 1 ? "image"
                    : header.card.entryType === 2 ? "files" : "text"
            iconColor: header.card.isTextCapped ? Theme.error : Theme.onSurfaceVariant
            toolTipEnabled: header.card.hoverEnabled
            // Asked for on the first hover and kept per content; again when it has come
            // (descriptionRevision, read inside the expression: a bare read is compiled away).
            toolTipText: hovered && header.card.hoverEnabled && CardTexts.descriptionRevision >= 0
                         ? CardTexts.description(header.card.entryId) : ""
            onClicked: header.card.filterTypeRequested()
        }
    }
    Label {
        objectName: "ageLabel"
        anchors.left: typeFrame.right
        anchors.right: favorite.left
        anchors.leftMargin: Theme.spacingSmall
        anchors.rightMargin: Theme.spacingSmall
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        // Again every 30 s (`now`) and on a language change (Tr.revision, never below 0, is read
        // in the expression: a bare read would be compiled away).
        text: Tr.revision >= 0 && header.card.isExample ? Tr.welcome.tips
              : header.card.isCurrent ? Tr.time.now
              : CardTexts.age(header.card.timestamp, HistoryController.now)
        elide: Text.ElideRight
        maximumLineCount: 1
        font: Theme.labelSmall
        color: Theme.withAlpha(Theme.onSurface, Theme.secondaryTextOpacity)
    }
    Item {
        id: favorite

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.compactIconButtonSize
        height: Theme.compactIconButtonSize

        Loader {
            anchors.fill: parent
            active: !header.card.isExample && (header.card.isFavorite || header.card.hovered)
            sourceComponent: CompactIconButton {
                objectName: "favoriteButton"
                iconName: header.card.isFavorite ? "favorite" : "favoriteBorder"
                iconColor: header.card.isFavorite ? Theme.error : Theme.onSurfaceVariant
                toolTipEnabled: header.card.hoverEnabled
                toolTipText: header.card.isFavorite ? Tr.entry.removeFromFavorites : Tr.entry.addToFavorites
                onClicked: header.card.toggleFavoriteRequested()
            }
        }
    }
}
