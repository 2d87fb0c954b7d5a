import QtQuick
import QtQuick.Controls
import Vellicor

// One entry of the history list (the list's delegate). It grows in from zero height when its
// row is inserted and shrinks away when removed (500 ms) while `animateChanges` holds, and is
// drawn from a snapshot while the list animates. The entry's values are the row's roles, kept as they were when the row
// went, so a removed card never reads its entry again.
Item {
    id: card

    required property int index
    required property var entryId
    required property int entryType
    required property string previewText
    required property string imagePath
    required property var filePaths
    required property var fileDirectories
    required property string appName
    required property bool isFavorite
    required property var timestamp
    required property bool isTextCapped
    required property bool isExample
    required property bool isCurrent

    // Set by the page.
    property bool listAnimating
    property real previewHeight
    property int maxFileChips: 1
    property bool appFilterActive
    property bool typeFilterActive
    // The list change being applied is animated (a filter change or a large one is not).
    property bool animateChanges: true

    readonly property bool hoverEnabled: !listAnimating
    readonly property bool hovered: hoverEnabled && hover.hovered
    readonly property bool showActions: hovered && !isExample
    // 0 to 1 while the card grows in or shrinks away.
    property real reveal: 1
    property bool removing: false

    signal copyRequested()
    signal copyAndHideRequested()
    signal shareRequested(Item anchor)
    signal deleteRequested()
    signal toggleFavoriteRequested()
    signal filterAppRequested()
    signal filterTypeRequested()

    objectName: "entryCard" + index
    width: ListView.view ? ListView.view.width : 0
    height: Math.round(content.height * reveal)
    clip: reveal < 1

    ListView.onAdd: if (animateChanges) growIn.restart()
    ListView.onRemove: if (animateChanges) shrinkAway.restart()

    NumberAnimation {
        id: growIn

        target: card
        property: "reveal"
        from: 0
        to: 1
        duration: 500
        easing.type: Easing.InOutQuad
    }
    SequentialAnimation {
        id: shrinkAway

        PropertyAction { target: card; property: "ListView.delayRemove"; value: true }
        PropertyAction { target: card; property: "removing"; value: true }
        NumberAnimation { target: card; property: "reveal"; to: 0; duration: 500; easing.type: Easing.InOutQuad }
        PropertyAction { target: card; property: "ListView.delayRemove"; value: false }
    }

    Item {
        id: content

        // Growing, the card shows its bottom first; shrinking, its top stays.
        y: card.removing ? 0 : card.height - height
        width: card.width
        height: body.height + Theme.spacing
        opacity: dragArea.dragging ? 0.5 : 1
        Behavior on opacity { NumberAnimation { duration: 250 } }

        EntryCardBody {
            id: body

            x: Theme.spacing
            width: parent.width - 2 * Theme.spacing
            card: card
        }
        CardDragArea {
            id: dragArea

            card: content
            entryId: card.isExample ? 0 : card.entryId
        }
        HoverHandler {
            id: hover

            enabled: card.hoverEnabled
            cursorShape: card.isExample ? Qt.ArrowCursor : Qt.PointingHandCursor
        }
    }
    // The snapshot the card is drawn from while the list animates, made when the animation
    // starts: an offscreen texture per card, given up again when the list comes to rest.
    Loader {
        x: content.x
        y: content.y
        width: content.width
        height: content.height
        active: card.listAnimating
        sourceComponent: ShaderEffectSource {
            sourceItem: content
            live: false
            hideSource: true
        }
    }
}
