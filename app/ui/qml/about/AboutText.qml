import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One centred, wrapping line of the About screen.
Label {
    Layout.fillWidth: true
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
}
