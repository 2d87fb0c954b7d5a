import QtQuick
import QtQuick.Controls
import Vellicor

// Offers the system's notification settings: true for "Open Settings", false for "Not now",
// none when dismissed.
AppDialog {
    id: dialog

    title: Tr.common.notifications

    Label {
        width: parent.width
        text: Tr.notifications.disabledMessage
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }

    actions: [
        DialogAction {
            objectName: "notNowAction"
            text: Tr.common.notNow
            onClicked: dialog.complete(false)
        },
        DialogAction {
            objectName: "openSettingsAction"
            filled: true
            text: Tr.notifications.openSettings
            onClicked: dialog.complete(true)
        }
    ]
}
