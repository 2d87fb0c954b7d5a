import QtQuick
import QtQuick.Window
import Vellicor

// The preview of an image entry: the stored image covering the area, decoded off the UI
// thread at the height it is shown. A file that cannot be read shows the broken-image icon.
Item {
    id: preview

    property string path
    property bool listAnimating
    // Recorded as unreadable: the icon, and no new request.
    // (revision, never negative, is read inside the expression: a bare read would be compiled away
    // and a new failure not seen.)
    readonly property bool broken: ImageFailures.revision >= 0 && path.length > 0
                                   && ImageFailures.contains(path)

    CardShadow {
        surface: backdrop
        shown: backdrop.visible
    }
    Rectangle {
        id: backdrop

        anchors.fill: parent
        visible: image.status === Image.Ready && !preview.broken && !preview.listAnimating
        color: Theme.surfaceContainerHighest
    }
    Image {
        id: image

        objectName: "previewImage"
        anchors.fill: parent
        visible: status === Image.Ready && !preview.broken
        source: preview.path.length > 0 && !preview.broken ? "image://entries/" + preview.path : ""
        sourceSize.height: Math.round(preview.height * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false  // the provider keeps its own cache within the start-up limit
        clip: true
    }
    AppIcon {
        objectName: "brokenImageIcon"
        anchors.centerIn: parent
        visible: preview.broken || image.status === Image.Error
        name: "brokenImage"
        size: 80
        color: Theme.error
    }
}
