import QtQuick
import Vellicor

// The preview of a text entry: at most four lines, cut with a visible ellipsis (the cut is
// worked out in C++ with the text's layout), as wide as its longest line and centred.
Item {
    id: preview

    property string text
    property bool isExample

    readonly property int maxLines: 4

    Text {
        id: label

        readonly property bool empty: preview.text.length === 0
        // Lines sit at their natural edge; the block of lines is centred.
        readonly property real slack: (preview.width - contentWidth) / 2

        width: preview.width
        anchors.verticalCenter: parent.verticalCenter
        x: effectiveHorizontalAlignment === Text.AlignRight ? -slack : slack
        text: empty ? Tr.history.placeholder
                    : CardTexts.truncated(preview.text, font, width, preview.maxLines)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: preview.maxLines
        elide: Text.ElideRight
        font: Theme.bodyMedium
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.lineHeight("bodyMedium")
        color: empty ? Theme.error : preview.isExample ? Theme.onSurfaceVariant : Theme.onSurface
    }
}
