import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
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

    // A tooltip of its own: a description can be a long text, which shows as a few lines
    // at most, elided, and never wider than the window.
    ToolTip {
        id: tip

        readonly property real windowWidth: button.Window.window ? button.Window.window.width : 400

        objectName: "cardToolTip"
        visible: button.toolTipEnabled && button.hovered && button.toolTipText.length > 0
        delay: Qt.styleHints.mousePressAndHoldInterval
        text: button.toolTipText
        x: (button.width - width) / 2
        width: Math.min(implicitWidth, windowWidth - 2 * margins)
        contentItem: Text {
            objectName: "toolTipText"
            text: tip.text
            font: tip.font
            color: tip.Material.foreground
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
}
