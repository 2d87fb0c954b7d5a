import QtQuick
import QtQuick.Controls
import Vellicor

// The one page of the pop-up: the app bar on top, the history as cards, the empty texts, the
// floating button and the bottom bar; "Drop to copy" while a drag is over the window.
Page {
    id: page

    objectName: "historyPage"
    // The bar above the list: the menu, the title and the keep-on-top, search and favourites
    // toggles.
    property Component appBar: Component { HistoryAppBar { historyPage: page } }
    // The bar below the list, shown while search is open: the search field and the filters.
    property Component bottomBar: Component { SearchFilterBar { historyPage: page } }
    // A drag is over the window: "Drop to copy" replaces the list.
    property bool dragOver: false
    // The search and filter bar is open: the floating button is "Cancel" and a set filter
    // turns an empty list into "No matching items".
    property bool searchOpen: Search.searchOpen
    property alias list: historyList
    // Where the window's keys go while this page is on top: the search field while search is
    // open, else the list; both hand them to the key handler.
    readonly property Item keyReceiver: searchOpen && bottomBarLoader.item
                                        && bottomBarLoader.item.keyReceiver
                                        ? bottomBarLoader.item.keyReceiver : historyList

    // Room for four lines of body text; the height of every card's preview.
    readonly property real previewHeight: 4 * Theme.lineHeight("bodyMedium")
    readonly property int maxFileChips: Math.max(1, Math.floor((width - 40) / (previewHeight + 8)))
    readonly property bool filterSet: searchOpen && HistoryModel.searchFilterSet
    readonly property bool listEmpty: HistoryModel.count === 0
    readonly property bool showBackToTop: historyList.contentY > historyList.originY + 0.5

    // The card intents, for the parts that act on them (search and filter toggles, share).
    signal clearFiltersRequested()
    signal closeSearchRequested()
    signal filterAppRequested(var entryId)
    signal filterTypeRequested(var entryId)
    signal shareRequested(var entryId, Item anchor)

    // Animates the list back to its first card (250 ms); nothing when it is there already.
    // The way up ends at the top as it is then: a card that comes in above while the list
    // scrolls (a card's copy, captured) moves the top, and the list ends on that card.
    function scrollToTop() {
        if (historyList.contentY <= historyList.originY)
            return;
        scrollAnimation.startY = historyList.contentY;
        scrollAnimation.restart();
    }

    background: Rectangle { color: Theme.withAlpha(Theme.surface, 0.39) }

    Connections {
        target: HistoryController
        function onScrollToTopRequested() { page.scrollToTop(); }
    }

    Loader {
        id: appBarLoader

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: page.appBar
    }
    Item {
        id: body

        anchors.top: appBarLoader.bottom
        anchors.bottom: bottomBarLoader.top
        anchors.left: parent.left
        anchors.right: parent.right

        ListView {
            id: historyList

            objectName: "historyList"
            anchors.fill: parent
            clip: true
            visible: !page.dragOver
            focus: true
            model: HistoryModel
            // Only while the page is on top: under a pushed page, keys go to the app's own.
            Keys.enabled: page.StackView.status === StackView.Active
            Keys.onPressed: event => event.accepted = Search.handleKey(
                event.key, event.text, event.modifiers, event.isAutoRepeat, false, false)
            Keys.onReleased: event => event.accepted = Search.handleKey(
                event.key, event.text, event.modifiers, event.isAutoRepeat, true, false)
            reuseItems: false
            // No current item: the list never scrolls by itself to follow one.
            currentIndex: -1
            highlightFollowsCurrentItem: false
            // Cards beyond the view are made ahead, between frames, within the view's default
            // buffer (320 px, two cards): each card holds ~0.4 MiB, so a buffer of two window
            // heights kept ~9 MiB of cards nobody sees.
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: EntryCard {
                listAnimating: HistoryController.listAnimating
                animateChanges: HistoryModel.changeAnimated
                previewHeight: page.previewHeight
                maxFileChips: page.maxFileChips
                appFilterActive: HistoryModel.appFilterActive
                typeFilterActive: HistoryModel.typeFilterActive
                onCopyRequested: HistoryController.copy(entryId)
                onCopyAndHideRequested: HistoryController.copyAndHide(entryId)
                onDeleteRequested: HistoryController.deleteOrClear(entryId)
                onToggleFavoriteRequested: HistoryController.toggleFavorite(entryId)
                onShareRequested: anchor => page.shareRequested(entryId, anchor)
                onFilterAppRequested: page.filterAppRequested(entryId)
                onFilterTypeRequested: page.filterTypeRequested(entryId)
            }

            // The share of the way up done; the list's position follows it and its top.
            property real scrollProgress: 1

            function followScroll() {
                if (scrollAnimation.running)
                    contentY = scrollAnimation.startY
                            + (originY - scrollAnimation.startY) * scrollProgress;
            }

            onScrollProgressChanged: followScroll()
            onOriginYChanged: followScroll()

            NumberAnimation {
                id: scrollAnimation

                property real startY: 0

                target: historyList
                property: "scrollProgress"
                from: 0
                to: 1
                duration: 250
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1, 1]
                onFinished: historyList.contentY = historyList.originY
            }
        }
        EmptyOverlay {
            objectName: "noMatchingItems"
            anchors.fill: parent
            shown: !page.dragOver && page.listEmpty && page.filterSet
            text: Tr.history.noMatchingItems
            buttonText: Tr.history.clearFilters
            onButtonClicked: page.clearFiltersRequested()
        }
        EmptyOverlay {
            objectName: "noItems"
            anchors.fill: parent
            shown: !page.dragOver && page.listEmpty && !page.filterSet
            text: Tr.history.noItems
        }
        DropToCopy {
            objectName: "dropToCopy"
            anchors.fill: parent
            visible: page.dragOver
        }
        FloatingListButton {
            objectName: "floatingListButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Theme.spacingLarge
            searchOpen: page.searchOpen
            scrolledAway: page.showBackToTop && !page.dragOver
            onCancelSearch: page.closeSearchRequested()
            onBackToTop: page.scrollToTop()
        }
    }
    Loader {
        id: bottomBarLoader

        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: page.bottomBar
    }
    HistoryDropArea {
        anchors.fill: parent
        historyPage: page
    }
}
