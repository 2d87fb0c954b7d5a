import QtQuick
import QtQuick.Controls
import Vellicor

// What to clear: the clipboard, the history (entries that are not favourites), the
// favourites. Completes with the bits of the ticked options (1, 2, 4), 0 for "Cancel", none
// when dismissed; "OK" needs at least one ticked option.
AppDialog {
    id: dialog

    property bool clipboard: true
    property bool history: true
    property bool favorites: false
    readonly property int bits: (clipboard ? 1 : 0) | (history ? 2 : 0) | (favorites ? 4 : 0)

    objectName: "clearHistoryDialog"
    title: Tr.clearHistory.prompt

    Column {
        width: parent ? parent.width : implicitWidth

        CheckBox {
            objectName: "clearClipboardOption"
            width: parent.width
            text: Tr.common.clipboard
            checked: dialog.clipboard
            onToggled: dialog.clipboard = checked
        }
        CheckBox {
            objectName: "clearHistoryOption"
            width: parent.width
            text: Tr.common.history
            checked: dialog.history
            onToggled: dialog.history = checked
        }
        CheckBox {
            objectName: "clearFavoritesOption"
            width: parent.width
            text: Tr.common.favorites
            checked: dialog.favorites
            onToggled: dialog.favorites = checked
        }
        Item { width: 1; height: 10 }
        Label {
            width: parent.width
            text: Tr.common.cannotBeUndone
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.error
        }
    }

    actions: [
        DialogAction {
            objectName: "cancelAction"
            text: Tr.common.cancel
            onClicked: dialog.complete(0)
        },
        DialogAction {
            objectName: "okAction"
            filled: true
            enabled: dialog.bits !== 0
            text: Tr.common.ok
            onClicked: dialog.complete(dialog.bits)
        }
    ]
}
