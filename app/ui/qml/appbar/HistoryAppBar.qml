import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// The bar at the top of the history page: the menu, the title and the keep-on-top, search and
// favourites toggles. Transparent at the top of the list, then the surface colour at up to 80 %
// as the list scrolls. It also carries out the search's focus and scroll requests on the page.
Rectangle {
    id: bar

    property Item historyPage
    readonly property real scrollOffset: historyPage && historyPage.list
        ? historyPage.list.contentY - historyPage.list.originY : 0
    property bool _scrollPending: false

    objectName: "historyAppBar"
    implicitHeight: 56
    color: Theme.withAlpha(Theme.surface, Math.min(0.8, Math.max(0, scrollOffset) / 56))

    // The list is scrolled once the changed list has been drawn.
    Connections {
        target: Search
        function onScrollToTopRequested() {
            bar._scrollPending = true;
            if (bar.Window.window && bar.Window.window.visible)
                bar.Window.window.update();
            else
                bar.historyPage.scrollToTop();
        }
        function onListFocusRequested() {
            if (bar.historyPage && bar.historyPage.list)
                bar.historyPage.list.forceActiveFocus();
        }
    }
    // The page's card and overlay intents that belong to the search, and sharing.
    Connections {
        target: bar.historyPage
        function onClearFiltersRequested() { Search.clearFilters() }
        function onCloseSearchRequested() { Search.closeSearch() }
        function onFilterAppRequested(entryId) { Search.toggleAppFilterOf(entryId) }
        function onFilterTypeRequested(entryId) { Search.toggleTypeFilterOf(entryId) }
        function onShareRequested(entryId, anchor) {
            const corner = anchor.mapToGlobal(0, 0);
            Share.shareEntry(entryId, Qt.rect(corner.x, corner.y, anchor.width, anchor.height));
        }
    }
    Connections {
        target: bar.Window.window
        enabled: bar._scrollPending
        function onFrameSwapped() {
            bar._scrollPending = false;
            bar.historyPage.scrollToTop();
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ToolButton {
            id: menuButton

            objectName: "menuButton"
            Layout.leftMargin: Theme.spacing
            Layout.rightMargin: Theme.spacing
            width: Theme.iconButtonSize
            height: Theme.iconButtonSize
            padding: 0
            focusPolicy: Qt.NoFocus
            onClicked: mainMenu.open()
            ToolTip.visible: hovered && !mainMenu.visible
            ToolTip.delay: 500
            ToolTip.text: Tr.history.menu
            Accessible.name: Tr.history.menu
            contentItem: AppIcon { name: "menu"; color: Theme.onSurface }

            MainMenu {
                id: mainMenu

                y: menuButton.height
            }
        }

        Label {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            text: Search.filterFavorites ? Tr.common.favorites : Tr.productName
            font: Theme.titleLarge
            // The narrowest window leaves the title about its own width: smaller, not cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Theme.titleMedium.pixelSize
            color: Theme.onSurface
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }

        AppBarToggle {
            objectName: "keepOnTopToggle"
            Layout.rightMargin: Theme.spacingSmall
            on: Settings.keepOnTop
            iconName: on ? "keepOnTop" : "keepOnTopOff"
            tip: Tr.history.keepOnTop
            onClicked: Settings.setKeepOnTop(!Settings.keepOnTop)
        }
        AppBarToggle {
            objectName: "searchToggle"
            on: Search.searchOpen
            iconName: "filters"
            tip: Tr.history.filters
            onClicked: Search.toggleSearch()
        }
        AppBarToggle {
            id: favorites

            objectName: "favoritesToggle"
            Layout.leftMargin: Theme.spacingSmall
            Layout.rightMargin: Theme.spacingSmall + 1
            on: Search.filterFavorites
            iconName: on ? "favorite" : "favoriteBorder"
            onColor: Theme.error
            tip: Tr.common.favorites
            onClicked: Search.toggleFavoritesFilter()

            FavoritesBadge {
                objectName: "favoritesBadge"
                anchors.right: parent.right
                anchors.top: parent.top
                count: Search.favoriteCount
                visible: !Search.filterFavorites && Search.favoriteCount > 0
            }
        }
    }
}
