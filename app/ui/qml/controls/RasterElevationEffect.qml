import QtQuick
import QtQuick.Controls.Material.impl
import Vellicor

// The toolkit's elevation effect (a control's `layer.effect`: its three shadows, then the
// control itself) for the software renderer, which draws no shader effects: the shadows are
// RasterBoxShadow and the control is drawn from its layer by a ShaderEffectSource, which that
// renderer draws as a plain image. Same properties as the toolkit's. The engine loads this file
// in the toolkit's place and so resolves names as there: BoxShadow is the toolkit's name, which
// the same interceptor (ui/style/raster_effects.h) hands RasterBoxShadow for.
Item {
    id: effect

    property var source
    property int elevation: 0
    property bool fullWidth: false
    property bool fullHeight: false
    readonly property Item sourceItem: source ? source.sourceItem : null

    // Material's elevations 0 to 24: for each, three shadows, farthest first, as
    // [y offset, blur, spread].
    readonly property var shadows: [
        [[0, 0, 0], [0, 0, 0], [0, 0, 0]],
        [[1, 3, 0], [1, 1, 0], [2, 1, -1]],
        [[1, 5, 0], [2, 2, 0], [3, 1, -2]],
        [[1, 8, 0], [3, 4, 0], [3, 3, -2]],
        [[2, 4, -1], [4, 5, 0], [1, 10, 0]],
        [[3, 5, -1], [5, 8, 0], [1, 14, 0]],
        [[3, 5, -1], [6, 10, 0], [1, 18, 0]],
        [[4, 5, -2], [7, 10, 1], [2, 16, 1]],
        [[5, 5, -3], [8, 10, 1], [3, 14, 2]],
        [[5, 6, -3], [9, 12, 1], [3, 16, 2]],
        [[6, 6, -3], [10, 14, 1], [4, 18, 3]],
        [[6, 7, -4], [11, 15, 1], [4, 20, 3]],
        [[7, 8, -4], [12, 17, 2], [5, 22, 4]],
        [[7, 8, -4], [13, 19, 2], [5, 24, 4]],
        [[7, 9, -4], [14, 21, 2], [5, 26, 4]],
        [[8, 9, -5], [15, 22, 2], [6, 28, 5]],
        [[8, 10, -5], [16, 24, 2], [6, 30, 5]],
        [[8, 11, -5], [17, 26, 2], [6, 32, 5]],
        [[9, 11, -5], [18, 28, 2], [7, 34, 6]],
        [[9, 12, -6], [19, 29, 2], [7, 36, 6]],
        [[10, 13, -6], [20, 31, 3], [8, 38, 7]],
        [[10, 13, -6], [21, 33, 3], [8, 40, 7]],
        [[10, 14, -6], [22, 35, 3], [8, 42, 7]],
        [[11, 14, -7], [23, 36, 3], [9, 44, 8]],
        [[11, 15, -7], [24, 38, 3], [9, 46, 8]]
    ]
    readonly property var shadow: shadows[Math.max(0, Math.min(elevation, shadows.length - 1))]
    readonly property var alphas: [0.2, 0.14, 0.12]

    Repeater {
        model: effect.elevation > 0 ? 3 : 0

        BoxShadow {
            required property int index

            offsetY: effect.shadow[index][0]
            blurRadius: effect.shadow[index][1]
            spreadRadius: effect.shadow[index][2]
            color: Theme.withAlpha(Theme.shadow, effect.alphas[index])
            fullWidth: effect.fullWidth
            fullHeight: effect.fullHeight
            source: effect.sourceItem
        }
    }

    ShaderEffectSource {
        x: (parent.width - width) / 2
        y: (parent.height - height) / 2
        width: effect.sourceItem ? effect.sourceItem.width : 0
        height: effect.sourceItem ? effect.sourceItem.height : 0
        sourceItem: effect.sourceItem
    }
}
