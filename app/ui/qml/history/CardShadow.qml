import QtQuick
import QtQuick.Controls.Material.impl
import Vellicor

// ElevationEffect's elevation-2 shadow of `surface`, drawn straight into the window: the
// effect's layer would keep two offscreen textures per item alive. The shadows are made beside
// the repeater, in its parent, which `surface` fills.
Repeater {
    id: shadow

    property Item surface
    property bool shown: true

    // Bottom first.
    model: [{ offset: 1, blur: 5, spread: 0, alpha: 0.2 },
            { offset: 2, blur: 2, spread: 0, alpha: 0.14 },
            { offset: 3, blur: 1, spread: -2, alpha: 0.12 }]

    BoxShadow {
        required property var modelData

        visible: shadow.shown
        offsetY: modelData.offset
        blurRadius: modelData.blur
        spreadRadius: modelData.spread
        color: Theme.withAlpha(Theme.shadow, modelData.alpha)
        source: shadow.surface
    }
}
