import QtQuick
import QtQuick.Window
import Vellicor

// The application icon in a box of 256 x 256, contained and centred; the asset is picked by
// the screen's pixel ratio (256, 512 or 1024 pixels).
Image {
    objectName: "appLogo"
    width: 256
    height: 256
    sourceSize: Qt.size(256 * Screen.devicePixelRatio, 256 * Screen.devicePixelRatio)
    source: SettingsActions.links.logoAsset(Screen.devicePixelRatio)
    fillMode: Image.PreserveAspectFit
    horizontalAlignment: Image.AlignHCenter
    verticalAlignment: Image.AlignVCenter
    smooth: true
    mipmap: false
    Accessible.ignored: true
}
