import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A wrapping label that never splits a word: a word wider than the label's room makes the font
// smaller, just enough for it (down to `minimumPixelSize`). Scripts written without spaces
// break between their characters and need no shrinking. `baseFont` is the font it is set in.
Label {
    id: label

    property font baseFont
    property int minimumPixelSize: 10
    // The longest word at the base size: what the label needs at the least.
    readonly property real wordWidth: Math.ceil(word.advanceWidth)
    readonly property real _room: width - leftPadding - rightPadding

    function longestWord(text) {
        return text.split(/[\s\u2e80-\u9fff\uac00-\ud7af\uf900-\ufaff\uff00-\uffef]+/)
                   .reduce((longest, w) => w.length > longest.length ? w : longest, "");
    }

    // Told to the layout as it changes: its font follows its width.
    Layout.preferredHeight: implicitHeight
    wrapMode: Text.Wrap
    font: _room > 0 && wordWidth > _room
          ? Qt.font({family: baseFont.family, weight: baseFont.weight,
                     letterSpacing: baseFont.letterSpacing,
                     pixelSize: Math.max(minimumPixelSize,
                                         Math.floor(baseFont.pixelSize * _room / wordWidth))})
          : baseFont

    TextMetrics {
        id: word

        font: label.baseFont
        text: label.longestWord(label.text)
    }
}
