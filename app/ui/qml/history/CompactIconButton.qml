import QtQuick
import QtQuick.Controls
import Vellicor

// A compact icon button (icon 16, visual density -2) with an optional tooltip.
ToolButton {
    id: button

    property string iconName
    property color iconColor: Theme.onSurfaceVariant
    property string toolTipText
    // Cards turn tooltips off while the list animates.
    property bool toolTipEnabled: true

    // The style hints leave hover off on X11; tooltips and the hover layer need it.
    hoverEnabled: true
    implicitWidth: Theme.compactIconButtonSize
    implicitHeight: Theme.compactIconButtonSize
    padding: 0
    focusPolicy: Qt.NoFocus
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: Theme.smallIconSize
            color: button.enabled ? button.iconColor : Theme.withAlpha(button.iconColor, 0.38)
        }
    }

    ToolTip.visible: toolTipEnabled && hovered && toolTipText.length > 0
    ToolTip.text: toolTipText
    ToolTip.delay: Qt.styleHints.mousePressAndHoldInterval
}
