import QtQuick
import QtQuick.Controls
import Vellicor

// A row with a trailing switch showing `value`; a tap on the row or the switch emits
// toggled(!value). Disabled rows are greyed and take no taps. The switch follows the
// published setting, never its own click.
SettingsRow {
    id: tile

    property bool value

    signal toggled(bool value)

    onClicked: tile.toggled(!tile.value)

    Switch {
        objectName: "switch"
        checked: tile.value
        enabled: tile.enabled
        // A click asks for the change; the binding shows the stored value again at once.
        onToggled: {
            checked = Qt.binding(() => tile.value);
            tile.toggled(!tile.value);
        }
    }
}
