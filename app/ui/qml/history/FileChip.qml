import QtQuick
import QtQuick.Window
import Vellicor

// One copied file or folder: the folder icon, the file's extension, or for an image file a
// thumbnail decoded at the width it is shown; the name below.
Item {
    id: chip

    property string path
    property bool isDirectory
    property real size

    readonly property bool isImage: !isDirectory && CardTexts.isImageFile(path)
    // (revision, never negative, is read inside the expression: a bare read would be compiled away
    // and a new failure not seen.)
    readonly property bool broken: ImageFailures.revision >= 0 && isImage
                                   && ImageFailures.contains(path)
    readonly property real inset: Theme.spacingSmall

    width: size
    height: size

    Item {
        id: visual

        x: chip.inset
        y: chip.inset
        width: chip.size - 2 * chip.inset
        height: chip.size - 2 * chip.inset - name.height

        AppIcon {
            anchors.centerIn: parent
            visible: chip.isDirectory
            name: "folder"
            size: 32
            color: Theme.primary
        }
        Text {
            objectName: "extensionLabel"
            anchors.fill: parent
            visible: !chip.isDirectory && !chip.isImage
            text: CardTexts.extensionLabel(chip.path, Tr.common.file)
            font.family: Theme.titleLarge.family
            font.pixelSize: Theme.titleLarge.pixelSize
            font.weight: Font.Bold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 1
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideNone
            color: Theme.primary
        }
        Image {
            id: thumbnail

            x: 2
            y: 2
            width: parent.width - 4
            height: parent.height - 2
            visible: chip.isImage && !chip.broken && status === Image.Ready
            source: chip.isImage && !chip.broken ? "image://entries/" + chip.path : ""
            sourceSize.width: Math.round((chip.size - 12) * Screen.devicePixelRatio)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            cache: false
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 350 } }
        }
        AppIcon {
            anchors.centerIn: parent
            visible: chip.broken || (chip.isImage && thumbnail.status === Image.Error)
            name: "brokenImage"
            size: 0.8 * Math.min(parent.width, parent.height)
            color: Theme.error
        }
    }
    Text {
        id: name

        objectName: "fileName"
        x: chip.inset
        y: chip.size - chip.inset - height
        width: chip.size - 2 * chip.inset
        text: CardTexts.baseName(chip.path)
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: Theme.labelSmall.family
        font.pixelSize: Theme.labelSmall.pixelSize
        font.weight: Font.Normal
        color: Theme.onSurface
    }
}
