import QtQuick
import Vellicor

// The accent colour indicator: a round swatch with a faint on-surface border; not tappable.
Rectangle {
    property color swatchColor

    implicitWidth: 48
    implicitHeight: 48
    radius: 24
    color: swatchColor
    border.width: 1
    border.color: Theme.withAlpha(Theme.onSurface, 0.2)
}
