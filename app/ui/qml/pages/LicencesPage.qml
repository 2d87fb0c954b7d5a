import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellicor

// The licences of every library and font the program ships (made at build time from the
// vendored licence files); a row opens its licence text below it.
Page {
    id: page

    objectName: "licencesPage"
    background: Rectangle { color: Theme.surface }
    header: PageTopBar { title: Tr.about.licenses }

    ListView {
        id: list

        objectName: "licenceList"
        anchors.fill: parent
        anchors.topMargin: 15
        anchors.bottomMargin: 15
        clip: true
        model: Licences.entries
        spacing: Theme.spacingSmall
        ScrollBar.vertical: ScrollBar {}

        delegate: LicenceEntry {
            x: Math.max((list.width - 540) / 2, 15)
            width: list.width - 2 * x
        }
    }
}
