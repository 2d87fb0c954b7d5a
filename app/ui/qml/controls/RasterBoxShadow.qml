import QtQuick

// The toolkit's box shadow (offset, blur, spread; the corners of `source`) drawn from plain
// rounded rectangles, for the software renderer, which draws no shader effects. The blur is a
// few layers, each a step further out and faint enough that together they reach `color` over
// the box: a stepped fall-off across its edge, close to the smooth one at these sizes.
Item {
    id: shadow

    property int offsetX
    property int offsetY
    property int blurRadius
    property int spreadRadius
    property color color
    property Item source
    property bool fullWidth
    property bool fullHeight

    readonly property real glowRadius: blurRadius / 2
    readonly property real cornerRadius: blurRadius + (source && source.radius || 0)
    readonly property int layers: glowRadius > 0 ? Math.max(2, Math.min(6, Math.ceil(2 * glowRadius))) : 1
    readonly property real layerAlpha: 1 - Math.pow(1 - color.a, 1 / layers)

    x: (parent.width - width) / 2 + offsetX
    y: (parent.height - height) / 2 + offsetY
    implicitWidth: source ? source.width : parent.width
    implicitHeight: source ? source.height : parent.height
    width: implicitWidth + 2 * spreadRadius + (fullWidth ? 2 * cornerRadius : 0)
    height: implicitHeight + 2 * spreadRadius + (fullHeight ? 2 * cornerRadius : 0)

    Repeater {
        model: shadow.layers

        Rectangle {
            required property int index
            // From inside the box's edge out to where the blur ends: half the colour at the edge.
            readonly property real grow: shadow.glowRadius * (2 * (index + 1) / shadow.layers - 1)

            x: -grow
            y: -grow
            width: shadow.width + 2 * grow
            height: shadow.height + 2 * grow
            radius: Math.max(0, shadow.cornerRadius - shadow.glowRadius + grow)
            antialiasing: true
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.layerAlpha)
        }
    }
}
