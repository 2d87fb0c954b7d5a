import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vellicor

// A text button of the About screen.
Button {
    flat: true
    font: Theme.labelLarge
    Material.foreground: Theme.primary
}
