import QtQuick
import QtQuick.Layouts
import Vellicor

// The settings screen's third section: notifications, what is captured, the history depth
// and clearing the history.
SettingsSection {
    id: section

    required property Item page

    title: Tr.common.history

    SwitchTile {
        objectName: "notificationsRow"
        iconName: "notifications"
        title: Tr.settings.showNotifications
        value: Settings.showNotifications
        onToggled: value => Settings.setShowNotifications(value)
    }

    SwitchTile {
        objectName: "notificationSoundRow"
        iconName: "notificationSound"
        title: Tr.settings.notificationSound
        enabled: Settings.showNotifications
        value: Settings.showNotifications && Settings.notificationSound
        onToggled: value => Settings.setNotificationSound(value)
    }

    SwitchTile {
        objectName: "plainTextRow"
        iconName: "text"
        title: Tr.settings.keepPlainTextOnly
        value: !Settings.preserveFormatting
        onToggled: value => Settings.setPreserveFormatting(!value)
    }

    SwitchTile {
        objectName: "ignoreImagesRow"
        iconName: "image"
        title: Tr.settings.ignoreImages
        value: Settings.ignoreImages
        onToggled: value => Settings.setIgnoreImages(value)
    }

    SwitchTile {
        objectName: "ignoreFilesRow"
        iconName: "files"
        title: Tr.settings.ignoreFiles
        value: Settings.ignoreFiles
        onToggled: value => Settings.setIgnoreFiles(value)
    }

    SettingsRow {
        objectName: "historyDepthRow"
        iconName: "historyLimit"
        title: Tr.settings.maxHistoryItems
        subtitle: String(Settings.historyDepth)
        onClicked: section.page.editHistoryLimit()
    }

    SettingsRow {
        objectName: "clearHistoryRow"
        iconName: "clearHistory"
        title: Tr.common.clear
        titleColor: Theme.error
        iconColor: Theme.error
        onClicked: section.page.clearHistory()
    }
}
