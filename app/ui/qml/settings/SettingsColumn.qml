import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// The settings screen's column: the six sections in order, then the version line.
ColumnLayout {
    id: column

    required property Item page

    spacing: 10

    SettingsSection {
        title: Tr.settings.appearance

        SettingsRow {
            objectName: "languageRow"
            iconName: "language"
            title: Tr.settings.language
            subtitle: {
                const languages = SettingsActions.language;
                const index = languages.languageTags.indexOf(Settings.locale);
                return index < 0 ? Tr.settings.languageSystem : languages.languageNames[index];
            }
            onClicked: column.page.openDialog("LanguageDialog", {})
        }

        ThemeModeTile {
            objectName: "themeRow"
            iconName: "theme"
            value: Settings.themeMode
            onChanged: mode => Settings.setThemeMode(mode)
        }

        SettingsRow {
            objectName: "colorRow"
            iconName: "palette"
            title: Tr.settings.primaryColor
            subtitle: SettingsActions.color.colorKind === "dynamic" ? Tr.settings.colorDynamic
                    : SettingsActions.color.colorKind === "default" ? Tr.settings.colorDefault
                    : Tr.settings.colorCustom
            onClicked: column.page.openDialog("AccentColorDialog", {
                initialColor: Settings.hasPrimaryColor ? Settings.primaryColor : undefined
            })

            ColorSwatch {
                swatchColor: SettingsActions.color.effectiveColor
            }
        }
    }

    SettingsSection {
        title: Tr.settings.general

        WindowSideTile {
            objectName: "windowSideRow"
            value: Settings.windowOnRight
            onChanged: onRight => Settings.setWindowOnRight(onRight)
        }

        SwitchTile {
            objectName: "slideAnimationRow"
            iconName: "slideAnimation"
            title: Tr.settings.animateSlide
            value: Settings.slideAnimation
            onToggled: value => Settings.setSlideAnimation(value)
        }

        SwitchTile {
            objectName: "edgeTriggerRow"
            iconName: "mouseToEdge"
            title: Tr.settings.showOnMouseToEdge
            value: Settings.edgeTrigger
            onToggled: value => Settings.setEdgeTrigger(value)
        }
    }

    HistorySection {
        page: column.page
    }

    SettingsSection {
        title: Tr.hotkeys.title

        HotkeyTile {
            objectName: "showHotkeyRow"
            iconName: "showHotkey"
            title: Tr.tray.show
            hotkeyRow: "showMain"
            // Again when the stored hotkey or the key names change: both are read inside the
            // expression (a bare read is compiled away).
            hotkey: Settings.showHotkeyMain !== null && SettingsActions.hotkeys.keyNamesRevision >= 0
                    ? SettingsActions.hotkeys.storedHotkey(hotkeyRow) : undefined
            onChanged: hotkey => SettingsActions.hotkeys.setHotkey(hotkeyRow, hotkey)
        }

        HotkeyTile {
            objectName: "pastePreviousHotkeyRow"
            iconName: "pastePrevious"
            title: Tr.hotkeys.pastePrevious
            hotkeyRow: "pastePrevious"
            // Again when the stored hotkey or the key names change: both are read inside the
            // expression (a bare read is compiled away).
            hotkey: Settings.pastePreviousHotkey !== null && SettingsActions.hotkeys.keyNamesRevision >= 0
                    ? SettingsActions.hotkeys.storedHotkey(hotkeyRow) : undefined
            onChanged: hotkey => SettingsActions.hotkeys.setHotkey(hotkeyRow, hotkey)
        }

        HotkeyTile {
            objectName: "pasteSequentialHotkeyRow"
            iconName: "pasteSequentially"
            title: Tr.hotkeys.pasteSequentially
            hotkeyRow: "pasteSequential"
            // Again when the stored hotkey or the key names change: both are read inside the
            // expression (a bare read is compiled away).
            hotkey: Settings.pasteSequentialHotkey !== null && SettingsActions.hotkeys.keyNamesRevision >= 0
                    ? SettingsActions.hotkeys.storedHotkey(hotkeyRow) : undefined
            onChanged: hotkey => SettingsActions.hotkeys.setHotkey(hotkeyRow, hotkey)
        }
    }

    SettingsSection {
        title: Tr.settings.security

        SwitchTile {
            objectName: "encryptionRow"
            iconName: "encryption"
            title: Tr.settings.encryptHistory
            subtitle: SettingsActions.encryption.encryptionUnavailable
                      ? Tr.encryption.unavailable : ""
            value: Settings.historyEncryption
            onToggled: value => column.page.toggleHistoryEncryption(value)
        }

        EncryptionNote {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            Layout.bottomMargin: Theme.spacing
        }
    }

    SettingsSection {
        title: Tr.settings.application

        SwitchTile {
            objectName: "autostartRow"
            iconName: "autostart"
            title: Tr.settings.autostart
            value: Settings.autostart
            onToggled: value => SettingsActions.autostart.toggleAutostart(value)
        }

        SettingsRow {
            objectName: "feedbackRow"
            iconName: "feedback"
            title: Tr.about.sendFeedback
            onClicked: SettingsActions.links.openWebPage("feedback")
        }

        SettingsRow {
            objectName: "homepageRow"
            iconName: "homepage"
            title: Tr.about.homepage
            onClicked: SettingsActions.links.openWebPage("homepage")
        }

        SettingsRow {
            objectName: "aboutRow"
            iconName: "about"
            title: Tr.common.about
            onClicked: column.page.openAboutPage()
        }
    }

    Label {
        objectName: "versionLine"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Theme.spacing
        visible: Version.available
        text: Tr.value(Tr.about.version, Version.version)
        font: Theme.labelSmall
        color: Theme.withAlpha(Theme.onSurface, 0.6)
    }
}
