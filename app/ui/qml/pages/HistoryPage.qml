import QtQuick
import QtQuick.Controls
import Vellicor

// The one page of the pop-up: the app bar on top, the history as cards, the bottom bar.
Page {
    id: page

    // The bar above the list; a plain title row unless replaced.
    property Component appBar: Component { HistoryAppBar { historyPage: page } }
    // The bar below the list (none by default).
    property Component bottomBar: Component { SearchFilterBar {} }
    // A drag is over the window: "Drop to copy" replaces the list.
    property bool dragOver: false
    property alias list: historyList

    // Animates the list back to its first card.
    function scrollToTop() {
        if (historyList.contentY === historyList.originY)
            return;
        scrollAnimation.from = historyList.contentY;
        scrollAnimation.to = historyList.originY;
        scrollAnimation.restart();
    }

    background: Rectangle { color: Theme.surface }

    Component {
        id: defaultAppBar

        HistoryTitleBar {}
    }

    Loader {
        id: appBarLoader

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: page.appBar
    }

    ListView {
        id: historyList

        anchors.top: appBarLoader.bottom
        anchors.bottom: bottomBarLoader.top
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        visible: !page.dragOver
        focus: true
        model: HistoryModel
        Keys.onPressed: event => event.accepted = Search.handleKey(
                            event.key, event.text, event.modifiers, event.isAutoRepeat, false, false)
        Keys.onReleased: event => event.accepted = Search.handleKey(
                             event.key, event.text, event.modifiers, event.isAutoRepeat, true, false)
        delegate: EntryCard {}

        NumberAnimation {
            id: scrollAnimation

            target: historyList
            property: "contentY"
            duration: 250
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1, 1]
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
