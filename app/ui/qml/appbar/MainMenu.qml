import QtQuick
import QtQuick.Controls
import Vellicor

// The history window's menu: clear the history, settings, About.
Menu {
    id: menu

    component Entry: MenuItem {
        id: entry

        property string iconName
        property color tint: Theme.onSurface

        contentItem: Row {
            spacing: Theme.spacingLarge

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: entry.iconName
                color: entry.tint
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                font: Theme.bodyLarge
                color: entry.tint
            }
        }
    }

    objectName: "mainMenu"
    topPadding: Theme.spacing
    bottomPadding: Theme.spacing

    background: Rectangle {
        implicitWidth: 200
        color: Theme.surfaceContainer
        radius: Theme.menuRadius
    }

    Entry {
        objectName: "clearMenuEntry"
        iconName: "clearHistory"
        text: Tr.common.clear
        tint: Theme.error
        onTriggered: ClearHistory.request()
    }
    Entry {
        objectName: "settingsMenuEntry"
        iconName: "settings"
        text: Tr.common.settings
        onTriggered: Navigator.push("SettingsPage")
    }
    Entry {
        objectName: "aboutMenuEntry"
        iconName: "about"
        text: Tr.common.about
        onTriggered: Navigator.push("AboutPage")
    }
}
