import QtQuick
import QtQuick.Controls
import Vellicor

// The note below the encryption switch: what changing it does, and the link to the notes on
// encryption (underlined, hand cursor).
Label {
    // The texts as styled text: a translation's "&" or "<" stays a character.
    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    }

    objectName: "encryptionNote"
    text: escaped(Tr.encryption.changeWarning) + " <a href=\"notes\">"
          + escaped(Tr.encryption.learnMore) + "</a>"
    textFormat: Text.StyledText
    linkColor: Theme.primary
    wrapMode: Text.Wrap
    font: Theme.bodySmall
    color: Theme.withAlpha(Theme.onSurface, Theme.secondaryTextOpacity)
    horizontalAlignment: Text.AlignLeft
    onLinkActivated: SettingsActions.links.openWebPage("encryption")

    HoverHandler {
        cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
