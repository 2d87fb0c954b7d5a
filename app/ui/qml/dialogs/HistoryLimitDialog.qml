import QtQuick
import QtQuick.Controls
import Vellicor

// A number typed by the user: the field's text, trimmed, for "OK" or Enter; none for "Cancel"
// or dismissal. With `digitsOnly` every other character typed or pasted is dropped (a paste
// of "1a2b3" leaves 123), instead of refusing the whole paste as a validator would.
AppDialog {
    id: dialog

    property string initialText
    property string hint
    property bool digitsOnly: true

    function submit() {
        dialog.complete(field.text.trim());
    }

    TextField {
        id: field

        objectName: "limitField"
        width: parent.width
        text: dialog.initialText
        placeholderText: dialog.hint
        font: Theme.bodyLarge
        // Set, so that it follows the layout's direction (digits alone would align left).
        horizontalAlignment: TextInput.AlignLeft
        selectByMouse: true
        focus: true
        inputMethodHints: dialog.digitsOnly ? Qt.ImhDigitsOnly : Qt.ImhNone
        onTextChanged: {
            if (!dialog.digitsOnly)
                return;
            const digits = text.replace(/[^0-9]/g, "");
            if (digits !== text) {
                const removedBeforeCursor = text.slice(0, cursorPosition).replace(/[0-9]/g, "")
                        .length;
                const cursor = cursorPosition - removedBeforeCursor;
                text = digits;
                cursorPosition = cursor;
            }
        }
        onAccepted: dialog.submit()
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
            text: Tr.common.ok
            onClicked: dialog.submit()
        }
    ]
}
