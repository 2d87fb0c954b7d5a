import QtQuick
import QtQuick.Controls
import Vellicor

// Picks the UI language: "System" and the 22 languages under their own names. A choice is
// stored and applied at once and closes the dialog; "Edit Translation" saves the stored
// language's table as a JSON file the user chooses in the save dialog (SaveFileWindow).
AlertDialog {
    id: dialog

    title: Tr.settings.language
    Component.onCompleted: SettingsActions.language.loadAllLanguages()

    titleActions: ToolButton {
        objectName: "editTranslationButton"
        hoverEnabled: true
        Accessible.name: Tr.language.editTranslation
        ToolTip.visible: hovered
        ToolTip.text: Tr.language.editTranslation
        onClicked: SettingsActions.translationExport.exportTranslationToChosenFile()
        contentItem: AppIcon { name: "editTranslation"; color: Theme.onSurface }
    }

    Column {
        width: parent.width

        Repeater {
            model: [""].concat(SettingsActions.language.languageTags)

            delegate: RadioDelegate {
                required property string modelData
                required property int index

                objectName: "language_" + (modelData || "system")
                width: parent.width
                text: index === 0 ? Tr.settings.languageSystem
                                  : SettingsActions.language.languageNames[index - 1]
                font: Theme.bodyLarge
                checked: Settings.locale === modelData
                onClicked: {
                    SettingsActions.language.selectLanguage(modelData);
                    dialog.complete(undefined);
                }
            }
        }
    }

    actions: [
        DialogAction {
            objectName: "cancelAction"
            text: Tr.common.cancel
            onClicked: dialog.complete(undefined)
        }
    ]
}
