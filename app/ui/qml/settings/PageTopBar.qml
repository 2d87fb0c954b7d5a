import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Vellicor

// The top bar of a pushed page: the standard back button and the page's title.
ToolBar {
    id: bar

    property string title

    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    Material.elevation: 0

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spacing

        ToolButton {
            objectName: "backButton"
            onClicked: Navigator.maybePop()
            contentItem: AppIcon {
                name: "back"
                color: Theme.onSurface
            }
        }

        Label {
            objectName: "pageTitle"
            Layout.fillWidth: true
            text: bar.title
            font: Theme.titleLarge
            color: Theme.onSurface
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
    }
}
