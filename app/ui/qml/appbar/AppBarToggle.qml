import QtQuick
import QtQuick.Controls
import Vellicor

// One of the app bar's toggle buttons: an icon button in a toggle frame of the outline colour,
// its icon in `onColor` while on.
ToggleHighlight {
    id: toggle

    property string iconName
    property color onColor: Theme.primary
    property string tip

    signal clicked

    highlight: Theme.withAlpha(Theme.outline, 0.3)
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    ToolButton {
        id: button

        width: Theme.iconButtonSize
        height: Theme.iconButtonSize
        padding: 0
        focusPolicy: Qt.NoFocus
        onClicked: toggle.clicked()
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: toggle.tip
        Accessible.name: toggle.tip

        contentItem: AppIcon {
            name: toggle.iconName
            color: toggle.on ? toggle.onColor : Theme.onSurfaceVariant
        }
    }
}
