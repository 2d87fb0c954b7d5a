import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// Picks the accent colour on a colour wheel. Every change is stored at once, so the whole
// application recolours while the user drags; Cancel stores the colour of the opening again
// (none included), OK keeps what is set, and Escape or a click outside keeps the last pick.
AlertDialog {
    id: dialog

    // The stored colour when the dialog opened; undefined when none was stored.
    property var initialColor

    title: Tr.settings.primaryColor

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingLarge

        ColorWheel {
            id: wheel

            objectName: "colorWheel"
            Layout.alignment: Qt.AlignHCenter
            // The dialog is as narrow as the window: the wheel shrinks with it.
            diameter: Math.min(252, parent.width)
            color: SettingsActions.color.effectiveColor
            onPicked: c => SettingsActions.color.pickColor(c)
        }

        TextField {
            id: hexField

            objectName: "hexField"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 140
            horizontalAlignment: Text.AlignHCenter
            font: Theme.bodyLarge
            maximumLength: 7
            selectByMouse: true
            text: SettingsActions.color.colorHex(SettingsActions.color.effectiveColor)
            color: Theme.onSurface
            background: Rectangle {
                radius: Theme.spacing
                color: Theme.withAlpha(SettingsActions.color.effectiveColor, 0.25)
                border.width: hexField.activeFocus ? 2 : 1
                border.color: SettingsActions.color.effectiveColor
            }
            onTextEdited: {
                const c = SettingsActions.color.colorFromHex(text);
                if (c.valid)
                    SettingsActions.color.pickColor(c);
            }
        }

        TextInput {
            id: clipboardBridge

            visible: false
        }

        Button {
            objectName: "dynamicColorButton"
            Layout.alignment: Qt.AlignHCenter
            flat: true
            text: Tr.settings.dynamicColor
            font: Theme.labelLarge
            icon.width: 0
            onClicked: SettingsActions.color.toggleDynamicColor()
            contentItem: RowLayout {
                spacing: Theme.spacing
                AppIcon {
                    name: Settings.hasPrimaryColor ? "checkBoxBlank" : "checkBox"
                    color: Theme.primary
                }
                Label {
                    text: Tr.settings.dynamicColor
                    font: Theme.labelLarge
                    color: Theme.primary
                }
            }
        }
    }

    // Ctrl+C copies the colour as RRGGBB, Ctrl+V takes one from the clipboard (the field
    // keeps its own copy and paste while it has the focus). Bound for the application while
    // the dialog is shown: the modal dialog is all the user can reach then, and a window
    // binding would depend on which window the desktop calls focused.
    Shortcut {
        sequences: [StandardKey.Copy]
        context: Qt.ApplicationShortcut
        enabled: dialog.visible && !hexField.activeFocus
        onActivated: {
            const choice = SettingsActions.color;
            clipboardBridge.text = choice.colorHex(choice.effectiveColor);
            clipboardBridge.selectAll();
            clipboardBridge.copy();
        }
    }
    Shortcut {
        sequences: [StandardKey.Paste]
        context: Qt.ApplicationShortcut
        enabled: dialog.visible && !hexField.activeFocus
        onActivated: {
            clipboardBridge.text = "";
            clipboardBridge.paste();
            const c = SettingsActions.color.colorFromHex(clipboardBridge.text);
            if (c.valid)
                SettingsActions.color.pickColor(c);
        }
    }
    actions: [
        DialogAction {
            objectName: "cancelAction"
            text: Tr.common.cancel
            onClicked: {
                dialog.complete(undefined);
                SettingsActions.color.restoreColor(dialog.initialColor);
            }
        },
        DialogAction {
            objectName: "okAction"
            filled: true
            text: Tr.common.ok
            onClicked: dialog.complete(true)
        }
    ]
}
