import QtQuick
import Vellicor

// A hotkey row: the combination as key caps; a tap opens the recorder dialog with the row's
// title and hotkey, and a recorded hotkey is emitted as changed(hotkey).
SettingsRow {
    id: tile

    // "showMain", "pastePrevious" or "pasteSequential"
    property string hotkeyRow
    // The stored hotkey as SettingsActions.hotkeys.storedHotkey gives it.
    property var hotkey

    signal changed(var hotkey)

    onClicked: {
        const component = Qt.createComponent("qrc:/Vellicor/dialogs/HotkeyDialog.qml");
        const dialog = component.createObject(tile, {
            title: tile.title,
            hotkey: tile.hotkey,
            hotkeyRow: tile.hotkeyRow
        });
        dialog.finished.connect(result => {
            if (result)
                tile.changed(result);
        });
        dialog.open();
    }

    KeyCaps {
        objectName: "keyCaps"
        keys: tile.hotkey ? tile.hotkey.caps : []
    }
}
