import QtQuick
import Vellicor

// The theme row: the current mode's name, a three-segment toggle light, system, dark. A tap
// on the row picks the next mode (light, system, dark, then light again).
SettingsRow {
    id: tile

    property string value: "system"
    readonly property var options: ["light", "system", "dark"]
    readonly property var names: ({
        light: Tr.settings.themeLight,
        system: Tr.settings.themeSystem,
        dark: Tr.settings.themeDark
    })

    signal changed(string mode)

    title: Tr.settings.theme
    subtitle: names[value] || ""
    onClicked: tile.changed(options[(options.indexOf(value) + 1) % options.length])

    SegmentedToggle {
        objectName: "themeToggle"
        currentIndex: tile.options.indexOf(tile.value)
        segments: [
            { icon: "themeLight", name: Tr.settings.themeLight },
            { icon: "themeSystem", name: Tr.settings.themeSystem },
            { icon: "themeDark", name: Tr.settings.themeDark }
        ]
        onActivated: index => tile.changed(tile.options[index])
    }
}
