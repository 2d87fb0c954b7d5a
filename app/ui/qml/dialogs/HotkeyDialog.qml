import QtQuick
import QtQuick.Controls
import Vellicor

// Records a key combination for one hotkey row: the held hotkey (OK) or none (Cancel,
// dismissal). Starts holding the row's hotkey, so OK at once returns it unchanged. The
// recorder takes every key on itself (a text field would swallow Backspace); Escape alone
// cancels the dialog. While it is open the global hotkeys are held back, so the recorder gets
// the keys themselves instead of what a hotkey would do with them.
AppDialog {
    id: dialog

    // SettingsActions.hotkeys.storedHotkey form: {usageCode, modifiers, caps, text}
    property var hotkey
    // The row it records for: paste rows refuse the keystrokes that paste by themselves.
    property string hotkeyRow
    property var held: hotkey
    property bool waiting: false
    // Why the last chord was not taken; empty when it was.
    property string refusal: ""
    property bool hotkeysSuspended: false

    onAboutToShow: {
        if (!hotkeysSuspended) {
            hotkeysSuspended = true;
            SettingsActions.hotkeys.suspendHotkeys();
        }
    }
    onOpened: recorder.forceActiveFocus()
    onFinished: {
        if (hotkeysSuspended) {
            hotkeysSuspended = false;
            SettingsActions.hotkeys.resumeHotkeys();
        }
    }

    Column {
        width: parent.width
        spacing: 10

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(320, parent.width)
            height: 64
            radius: 15
            color: "transparent"
            border.width: recorder.activeFocus ? 2 : 1
            border.color: recorder.activeFocus ? Theme.primary : Theme.outline

            FocusScope {
                id: recorder

                objectName: "hotkeyRecorder"
                anchors.fill: parent
                focus: true
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: dialog.held ? dialog.held.text : ""

                Keys.onPressed: event => {
                    event.accepted = true;
                    const r = SettingsActions.hotkeys.recordKey(event.nativeScanCode, event.key,
                                                        event.modifiers, dialog.hotkeyRow);
                    if (r.outcome === "recorded") {
                        dialog.held = r;
                        dialog.waiting = false;
                        dialog.refusal = "";
                    } else if (r.outcome === "cancelled") {
                        dialog.close();
                    } else {
                        dialog.waiting = r.outcome === "pending";
                        if (r.reason)
                            dialog.refusal = r.reason;
                    }
                }
                Keys.onReleased: event => { event.accepted = true; }

                TapHandler { onTapped: recorder.forceActiveFocus() }

                KeyCaps {
                    objectName: "recordedCaps"
                    anchors.centerIn: parent
                    keys: dialog.held ? dialog.held.caps : []
                    opacity: dialog.waiting ? Theme.secondaryTextOpacity : 1
                }
            }
        }

        Label {
            objectName: "recordHint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: dialog.refusal !== "" ? dialog.refusal : Tr.hotkeys.recordHint
            wrapMode: Text.Wrap
            font: Theme.bodySmall
            color: dialog.refusal !== ""
                   ? Theme.error
                   : Theme.withAlpha(Theme.onSurface, Theme.secondaryTextOpacity)
        }
    }

    actions: [
        DialogAction {
            objectName: "cancelAction"
            text: Tr.common.cancel
            onClicked: dialog.complete(undefined)
        },
        DialogAction {
            objectName: "okAction"
            filled: true
            enabled: !!dialog.held
            text: Tr.common.ok
            onClicked: dialog.complete(dialog.held)
        }
    ]
}
