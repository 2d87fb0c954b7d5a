import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// One action button of a dialog: a text button, or a filled one for the confirming action
// (a pill in the primary colour).
Button {
    id: action

    property bool filled: false

    flat: true
    hoverEnabled: true
    leftPadding: Theme.spacingLarge + Theme.spacing
    rightPadding: Theme.spacingLarge + Theme.spacing
    // At the end of the dialog's action area, never wider than it: a long text wraps.
    Layout.alignment: Qt.AlignRight
    Layout.maximumWidth: implicitWidth
    Layout.fillWidth: true
    implicitHeight: Math.max(Theme.iconButtonSize,
                             contentItem.implicitHeight + Theme.spacing * 2)

    contentItem: Label {
        objectName: "actionText"
        text: action.text
        font: Theme.labelLarge
        color: !action.enabled ? Theme.withAlpha(Theme.onSurface, 0.38)
             : action.filled ? Theme.onPrimary : Theme.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        implicitWidth: 64
        radius: height / 2
        color: {
            if (!action.filled)
                return action.down ? Theme.withAlpha(Theme.primary, 0.12)
                     : action.hovered ? Theme.withAlpha(Theme.primary, 0.08) : "transparent";
            if (!action.enabled)
                return Theme.withAlpha(Theme.onSurface, 0.12);
            return action.down || action.hovered ? Qt.darker(Theme.primary, 1.08) : Theme.primary;
        }
    }
}
