import QtQuick
import Vellicor

// One icon by meaning from the icon table (QML singleton Icons); never a code point.
// `mirrored` follows the table's right-to-left rule for the meaning unless set.
Text {
    id: icon

    property string name
    property int size: Theme.iconSize
    property bool mirrored: Icons.mirrorsInRightToLeft(name) && Tr.rightToLeft

    width: size
    height: size
    text: Icons.glyph(name)
    color: Theme.onSurfaceVariant
    font.family: Icons.family(name)
    font.pixelSize: size
    font.weight: Font.Normal
    font.letterSpacing: 0
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    // Glyph metrics of the icon fonts fill the em square; no extra line box.
    lineHeightMode: Text.FixedHeight
    lineHeight: size
    textFormat: Text.PlainText
    renderType: Text.QtRendering
    Accessible.ignored: true
    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.mirrored ? -1 : 1
    }
}
