import QtQuick
import QtQuick.Shapes
import Vellicor

// A hand-made colour wheel: a hue ring (diameter 252 unless given less room, 16 wide, with a
// border) around a saturation and brightness square. `color` sets the shown colour; dragging on the ring or
// the square emits picked(color) continuously.
Item {
    id: wheel

    property color color
    property real hue: 0
    property real saturation: 0
    property real brightness: 1
    property real diameter: 252
    readonly property real ringWidth: 16
    readonly property real radius: diameter / 2
    readonly property real innerRadius: radius - ringWidth
    readonly property real squareSide: Math.floor((innerRadius - Theme.spacing) * Math.SQRT2)
    readonly property color hueColor: Qt.hsva(hue, 1, 1, 1)
    // The colour model's ends (no saturation at full and at no brightness), not theme colours.
    readonly property color fullBrightness: Qt.hsva(0, 0, 1, 1)
    readonly property color noBrightness: Qt.hsva(0, 0, 0, 1)

    signal picked(color color)

    implicitWidth: diameter
    implicitHeight: diameter
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    function show(c) {
        if (c.hsvHue >= 0)
            hue = c.hsvHue;
        saturation = c.hsvSaturation;
        brightness = c.hsvValue;
    }
    function emitPick() {
        picked(Qt.hsva(hue, saturation, brightness, 1));
    }

    onColorChanged: if (!ringArea.pressed && !squareArea.pressed) show(color)
    Component.onCompleted: show(color)

    Shape {
        anchors.fill: parent

        antialiasing: true
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            fillRule: ShapePath.OddEvenFill
            strokeColor: Theme.outline
            strokeWidth: 1
            // Angle 0 at 3 o'clock, counter-clockwise: hue grows counter-clockwise.
            fillGradient: ConicalGradient {
                centerX: wheel.radius
                centerY: wheel.radius
                angle: 0
                GradientStop { position: 0 / 6; color: Qt.hsva(0 / 6, 1, 1, 1) }
                GradientStop { position: 1 / 6; color: Qt.hsva(1 / 6, 1, 1, 1) }
                GradientStop { position: 2 / 6; color: Qt.hsva(2 / 6, 1, 1, 1) }
                GradientStop { position: 3 / 6; color: Qt.hsva(3 / 6, 1, 1, 1) }
                GradientStop { position: 4 / 6; color: Qt.hsva(4 / 6, 1, 1, 1) }
                GradientStop { position: 5 / 6; color: Qt.hsva(5 / 6, 1, 1, 1) }
                GradientStop { position: 1; color: Qt.hsva(0, 1, 1, 1) }
            }
            startX: wheel.diameter
            startY: wheel.radius
            PathAngleArc {
                centerX: wheel.radius; centerY: wheel.radius
                radiusX: wheel.radius - 0.5; radiusY: wheel.radius - 0.5
                startAngle: 0; sweepAngle: 360
            }
            PathMove { x: wheel.radius + wheel.innerRadius; y: wheel.radius }
            PathAngleArc {
                centerX: wheel.radius; centerY: wheel.radius
                radiusX: wheel.innerRadius; radiusY: wheel.innerRadius
                startAngle: 0; sweepAngle: 360
            }
        }
    }

    // The hue marker on the ring.
    Rectangle {
        objectName: "hueMarker"
        readonly property real angle: -wheel.hue * 2 * Math.PI
        readonly property real middle: wheel.radius - wheel.ringWidth / 2
        width: wheel.ringWidth + 4
        height: width
        radius: width / 2
        x: wheel.radius + middle * Math.cos(angle) - width / 2
        y: wheel.radius + middle * Math.sin(angle) - height / 2
        color: wheel.hueColor
        border.width: 2
        border.color: wheel.fullBrightness
    }

    MouseArea {
        id: ringArea

        objectName: "hueRing"
        anchors.fill: parent
        function pick(mouse) {
            const dx = mouse.x - wheel.radius;
            const dy = mouse.y - wheel.radius;
            let h = Math.atan2(-dy, dx) / (2 * Math.PI);
            wheel.hue = h < 0 ? h + 1 : h;
            wheel.emitPick();
        }
        onPressed: mouse => {
            const d = Math.hypot(mouse.x - wheel.radius, mouse.y - wheel.radius);
            mouse.accepted = d >= wheel.innerRadius - 2 && d <= wheel.radius + 2;
            if (mouse.accepted)
                pick(mouse);
        }
        onPositionChanged: mouse => pick(mouse)
    }

    Item {
        id: square

        anchors.centerIn: parent
        width: wheel.squareSide
        height: wheel.squareSide

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: wheel.fullBrightness }
                GradientStop { position: 1; color: wheel.hueColor }
            }
        }
        Rectangle {
            anchors.fill: parent
            border.width: 1
            border.color: Theme.outline
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: wheel.noBrightness }
            }
        }
        Rectangle {
            objectName: "saturationMarker"
            width: 14
            height: 14
            radius: 7
            x: wheel.saturation * square.width - width / 2
            y: (1 - wheel.brightness) * square.height - height / 2
            color: "transparent"
            border.width: 2
            border.color: wheel.brightness > 0.5 && wheel.saturation < 0.5 ? wheel.noBrightness : wheel.fullBrightness
        }

        MouseArea {
            id: squareArea

            objectName: "saturationSquare"
            anchors.fill: parent
            function pick(mouse) {
                wheel.saturation = Math.max(0, Math.min(1, mouse.x / width));
                wheel.brightness = 1 - Math.max(0, Math.min(1, mouse.y / height));
                wheel.emitPick();
            }
            onPressed: mouse => pick(mouse)
            onPositionChanged: mouse => pick(mouse)
        }
    }
}
