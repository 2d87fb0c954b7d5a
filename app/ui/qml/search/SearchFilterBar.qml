import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// The search and filter bar at the bottom of the history page while search is open: the search
// field, then the type and application dropdowns. Keys go to the window's key handler
// (`Search.handleKey`) before the field edits with them.
FocusScope {
    id: bar

    property Item historyPage
    readonly property real windowWidth: Window.window ? Window.window.width : width
    // Under a pushed page the keys are the app's own.
    readonly property bool onTop: !historyPage || historyPage.StackView.status === StackView.Active
    // The page's key receiver while the bar is open.
    readonly property Item keyReceiver: field

    function handle(event, release) {
        event.accepted = bar.onTop && Search.handleKey(event.key, event.text, event.modifiers,
                                          event.isAutoRepeat, release, field.activeFocus);
    }

    objectName: "searchFilterBar"
    visible: Search.searchOpen
    height: visible ? implicitHeight : 0
    implicitHeight: column.implicitHeight
    Keys.onPressed: event => { if (!field.activeFocus) bar.handle(event, false) }
    Keys.onReleased: event => { if (!field.activeFocus) bar.handle(event, true) }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    Connections {
        target: Search
        function onSearchFieldFocusRequested() { field.forceActiveFocus() }
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        MenuSeparator { Layout.fillWidth: true; padding: 0 }
        Item { implicitHeight: Theme.spacingLarge }

        TextField {
            id: field

            objectName: "searchField"
            Layout.fillWidth: true
            text: Search.searchText
            placeholderText: Tr.history.search
            font: Theme.bodyLarge
            color: Theme.onSurface
            placeholderTextColor: Theme.onSurfaceVariant
            // The magnifier sits at the reading start (mirrored with the layout); the text
            // keeps clear of it on that side, and so does the caret (2 wide), which is drawn
            // from its place towards the right.
            leftPadding: Tr.rightToLeft ? Theme.spacingLarge : searchIcon.width
            rightPadding: Tr.rightToLeft ? searchIcon.width + 2 : Theme.spacingLarge
            // Text and caret start at the reading start, the empty field's caret too (an
            // implicit alignment follows the typed text, and with none the keyboard's
            // direction); set here, it is mirrored with the layout.
            horizontalAlignment: TextInput.AlignLeft
            topPadding: Theme.spacing
            bottomPadding: Theme.spacing
            background: null
            cursorDelegate: SearchCursor {}
            selectByMouse: true
            onTextEdited: Search.searchText = text
            onAccepted: field.forceActiveFocus()
            Keys.onPressed: event => bar.handle(event, false)
            Keys.onReleased: event => bar.handle(event, true)

            AppIcon {
                id: searchIcon

                width: Math.max(56, Theme.iconSize)
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
            }
        }

        Item { implicitHeight: Theme.spacingLarge }
        MenuSeparator { Layout.fillWidth: true; padding: 0 }
        Item { implicitHeight: Theme.spacing }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            Item { Layout.fillWidth: true }
            LabeledDropdown {
                objectName: "typeDropdown"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                label: Tr.history.filterByType
                hint: Tr.history.type
                maxWidth: Math.max(24, bar.windowWidth / 3 - 64)
                value: Search.typeValue
                items: [
                    {value: -2, text: Tr.history.allTypes},
                    {value: 0, text: Tr.common.text},
                    {value: 1, text: Tr.common.image},
                    {value: 2, text: Tr.common.files}
                ]
                onChosen: key => Search.chooseType(key)
            }
            Item { Layout.fillWidth: true }
            LabeledDropdown {
                objectName: "appDropdown"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                label: Tr.history.filterByApp
                hint: Tr.history.app
                maxWidth: Math.max(24, bar.windowWidth * 2 / 3 - 64)
                value: Search.appValue
                items: [{value: -2, text: Tr.history.allApps}].concat(
                           Search.appNames.map((name, i) => ({
                               value: i, text: name.length > 0 ? name : Tr.common.unknown})))
                onChosen: key => Search.chooseApp(key)
            }
            Item { Layout.fillWidth: true }
        }

        Item { implicitHeight: Theme.spacing }
    }
}
