import QtQuick
import Vellicor

// Opens the notifications-disabled dialog when the notification check asks for it
// (`NotificationsPrompt`) and hands its answer back.
Item {
    id: prompt

    Component {
        id: dialogComponent

        NotificationsDisabledDialog {}
    }

    Connections {
        target: NotificationsPrompt
        function onDisabledDialogRequested() {
            const dialog = dialogComponent.createObject(prompt);
            dialog.finished.connect(result => NotificationsPrompt.answer(result === undefined
                                                                         ? null : result));
            dialog.open();
        }
    }
}
