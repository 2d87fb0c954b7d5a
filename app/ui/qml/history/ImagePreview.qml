import QtQuick
import QtQuick.Window
import QtQuick.Controls.Material.impl
import Vellicor

// The preview of an image entry: the stored image covering the area, decoded off the UI
// thread at the height it is shown. A file that cannot be read shows the broken-image icon.
Item {
    id: preview

    property string path
    property bool listAnimating

    Rectangle {
        anchors.fill: parent
        visible: image.status === Image.Ready && !preview.listAnimating
        color: Theme.surfaceContainerHighest
        layer.enabled: visible
        layer.effect: ElevationEffect { elevation: 2 }
    }
    Image {
        id: image

        anchors.fill: parent
        visible: status === Image.Ready
        source: preview.path.length > 0 ? "image://entries/" + preview.path : ""
        sourceSize.height: Math.round(preview.height * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false  // the provider keeps its own cache within the start-up limit
        clip: true
    }
    AppIcon {
        anchors.centerIn: parent
        visible: image.status === Image.Error
        name: "brokenImage"
        size: 80
        color: Theme.error
    }
}
