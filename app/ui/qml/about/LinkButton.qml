import QtQuick
import QtQuick.Controls
import Vellicor

// A text button of the About screen, in the primary colour, written as given.
Button {
    id: link

    flat: true
    hoverEnabled: true

    contentItem: Label {
        text: link.text
        wrapMode: Text.Wrap
        font: Theme.labelLarge
        color: Theme.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
