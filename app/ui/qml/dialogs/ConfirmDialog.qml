import QtQuick
import Vellicor

// Yes or no: true for "OK", false for "Cancel", none when dismissed.
AppDialog {
    id: dialog

    actions: [
        DialogAction {
            objectName: "cancelAction"
            text: Tr.common.cancel
            onClicked: dialog.complete(false)
        },
        DialogAction {
            objectName: "okAction"
            filled: true
            text: Tr.common.ok
            onClicked: dialog.complete(true)
        }
    ]
}
