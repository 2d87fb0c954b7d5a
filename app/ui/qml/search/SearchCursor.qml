import QtQuick
import QtQuick.Controls.Material

// The search field's text cursor (its cursorDelegate). It blinks for ten seconds after it
// moved or the window or the field got the focus, then stays on: every blink redraws the
// whole window, so a field left open would cost CPU twice a second for as long as it is open.
Rectangle {
    id: cursor

    readonly property Item field: parent
    readonly property bool blinking: field.activeFocus && !field.readOnly && Window.active
    // Phases left before the cursor rests (two a blink).
    property int phasesLeft: 0

    function wake() {
        cursor.opacity = 1;
        cursor.phasesLeft = 20;
        blink.restart();
    }

    color: field.Material.accentColor
    width: 2
    visible: field.activeFocus && !field.readOnly && field.selectionStart === field.selectionEnd
    onBlinkingChanged: wake()

    Connections {
        target: cursor.field
        function onCursorPositionChanged() { cursor.wake(); }
    }
    Timer {
        id: blink

        running: cursor.blinking && cursor.phasesLeft > 0 && interval > 0
        repeat: true
        interval: Qt.styleHints.cursorFlashTime / 2
        onTriggered: {
            cursor.opacity = cursor.opacity > 0 ? 0 : 1;
            cursor.phasesLeft -= 1;
        }
    }
}
