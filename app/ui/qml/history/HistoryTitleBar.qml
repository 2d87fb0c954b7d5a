import QtQuick
import QtQuick.Controls
import Vellicor

// The plain title row the history page shows until an app bar is set in its place.
Label {
    padding: Theme.spacingLarge
    text: Tr.productName
    font: Theme.titleLarge
    color: Theme.onSurface
    elide: Text.ElideRight
}
