import QtQuick
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Vellicor

// The file-save dialog in a window of its own (the pop-up is too narrow for it): Qt Quick's
// file dialog in save mode, in the program's theme and reading direction. The texts, the
// suggested file and the filters come from C++ (app/app SaveFileDialog), which sizes, shows
// and closes the window; the answer goes back once through `request.finish(file)`, an empty
// URL for Cancel, Escape or the window closed.
Window {
    id: root

    required property QtObject request
    required property string dialogTitle
    required property string acceptText
    required property url folder
    required property url suggestedFile
    required property var nameFilters

    objectName: "saveFileWindow"
    title: dialogTitle
    color: Theme.surface
    contentItem.LayoutMirroring.enabled: Tr.rightToLeft
    contentItem.LayoutMirroring.childrenInherit: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface

    onVisibleChanged: {
        if (visible)
            dialog.open();
    }
    onClosing: request.finish("")

    FileDialog {
        id: dialog

        objectName: "saveFileDialog"
        title: root.dialogTitle
        fileMode: FileDialog.SaveFile
        acceptLabel: root.acceptText
        currentFolder: root.folder
        selectedFile: root.suggestedFile
        nameFilters: root.nameFilters
        onAccepted: root.request.finish(selectedFile)
        onRejected: root.request.finish("")
    }
}
