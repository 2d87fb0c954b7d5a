import QtQuick
import Vellicor

// The preview of a text entry: at most four lines, cut with a visible ellipsis (the cut is
// worked out in C++ with the text's layout), as wide as its longest line and centred. A
// welcome tip is a whole text: it is never cut, and `neededHeight` tells the card how high
// it is.
Item {
    id: preview

    property string text
    property bool isExample

    readonly property int maxLines: 4
    readonly property real neededHeight: label.implicitHeight

    Text {
        id: label

        readonly property bool empty: preview.text.length === 0
        // Lines sit at their natural edge; the block of lines is centred.
        readonly property real slack: (preview.width - contentWidth) / 2

        objectName: preview.isExample ? "tipText" : empty ? "emptyTextMark" : "previewText"
        width: preview.width
        anchors.verticalCenter: parent.verticalCenter
        x: effectiveHorizontalAlignment === Text.AlignRight ? -slack : slack
        text: empty ? Tr.history.placeholder
            : preview.isExample ? preview.text
            : CardTexts.truncated(preview.text, font, width, preview.maxLines)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: preview.isExample ? 1000 : preview.maxLines
        elide: preview.isExample ? Text.ElideNone : Text.ElideRight
        font: empty ? Theme.titleLarge : Theme.bodyMedium
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.lineHeight("bodyMedium")
        color: empty ? Theme.error : preview.isExample ? Theme.onSurfaceVariant : Theme.onSurface
    }
}
