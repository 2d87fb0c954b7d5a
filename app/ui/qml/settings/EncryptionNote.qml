import QtQuick
import QtQuick.Controls
import Vellicor

// The note below the encryption switch: what changing it does, and the link to the notes on
// encryption (underlined, hand cursor).
Label {
    objectName: "encryptionNote"
    text: Tr.encryption.changeWarning + " <a href=\"notes\">" + Tr.encryption.learnMore + "</a>"
    textFormat: Text.StyledText
    linkColor: Theme.primary
    wrapMode: Text.Wrap
    font: Theme.bodySmall
    color: Theme.withAlpha(Theme.onSurface, Theme.secondaryTextOpacity)
    horizontalAlignment: Text.AlignLeft
    onLinkActivated: SettingsActions.openWebPage("encryption")

    HoverHandler {
        cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
