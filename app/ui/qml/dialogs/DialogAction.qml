import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vellicor

// One action button of a dialog: a text button, or a filled one for the confirming action.
Button {
    id: action

    property bool filled: false

    flat: !filled
    highlighted: filled
    Material.accent: Theme.primary
    Material.foreground: filled ? Theme.onPrimary : Theme.primary
    font: Theme.labelLarge
}
